#pragma once

#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/Picture.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace Catch {

// What the done face shows after a job.
struct NotchResult {
    QString title;
    QString summary;
    QString detail;      // smaller, under the summary: a failure's own message
    QList<QUrl> files;   // what the job made
    Picture picture;
    bool failed = false;

    // A job that finished: named after its first file, or after the job when it made none.
    static NotchResult success(const ToolKit::FileJobResult& result, const CatchJob& job, const Picture& picture);
    // A job that failed; the message is shown as it is. One that left part
    // of its work done (it could not put it back) is never said to have
    // changed nothing.
    static NotchResult failure(const QString& message, const Picture& picture, bool partlyDone = false);
    // The last result being undone, while its files go back.
    static NotchResult undoing(const Picture& picture);
    // The last result undone.
    static NotchResult undone(const Picture& picture);

    // The detail is not compared; the picture must be the very same object.
    friend bool operator==(const NotchResult& a, const NotchResult& b)
    {
        return a.title == b.title && a.summary == b.summary && a.files == b.files && a.failed == b.failed &&
               a.picture == b.picture;
    }
};

} // namespace Catch
