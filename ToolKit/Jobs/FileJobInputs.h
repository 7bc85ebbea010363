#pragma once

#include <QList>
#include <QUrl>

namespace ToolKit {

// The check every job's files pass before the job starts: each must lead
// (after links) to a regular file or a folder. A named pipe, a device or a
// socket would hang a job or feed it without end, so it fails at once.
struct FileJobInputs {
    // Throws FileJobError "That isn't a regular file." (naming the file when
    // there are several) for the first file that is neither.
    static void check(const QList<QUrl>& files);
};

} // namespace ToolKit
