#pragma once

#include <QString>

namespace Platform {

// The one wording for what went wrong with a file, shared by every tool: the
// system's error numbers become plain sentences ("There isn't enough space
// on the disk for that.") instead of the C library's terse words ("No space
// left on device") or, worse, "Unknown error".
struct PlainReason {
    // A sentence, ending in a full stop, for an errno value. An error with no
    // sentence of its own gets the system's words in a sentence of ours.
    static QString of(int error);

    // Whether the error means the disk could not take what was written
    // (full, over quota, or a file larger than the disk allows).
    static bool isOutOfSpace(int error);

    // For a save whose file could not be made: when the folder it was going
    // into is gone (moved or removed since it was chosen), "The folder “X”
    // isn't there any more."; empty while the folder is there. The error
    // alone would blame the file ("No such file").
    static QString goneFolder(const QString& folder);

    // The same sentence about one of several files: "“b.png”: …".
    static QString about(const QString& fileName, const QString& sentence);
};

} // namespace Platform
