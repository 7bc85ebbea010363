#pragma once

#include <QString>

namespace Platform {

// Whether a program is at work in a folder: a process whose working folder
// lies in it, or that was told the folder on its command line as where to
// work (tar's "-C FOLDER", 7-Zip's "-oFOLDER", "--directory=FOLDER"). An
// archive manager extracts the members dragged out of it by running such a
// program until every one is out, and the program writes nothing for as
// long as it decodes a member between two it was asked for: while it runs,
// the set it writes is not finished, however quiet the folder. A process
// that only names a file inside the folder (a reader, a thumbnailer) is none.
struct FolderWorkers {
    // Looks at every process this user may look at, now.
    [[nodiscard]] static bool any(const QString& folder);
};

} // namespace Platform
