#pragma once

#include "ToolKit/Jobs/FileJob.h"

#include <QList>
#include <QUrl>

namespace Leafrin {

// Which notch jobs the PDF tool offers for dropped files, decided by their
// extensions alone: pictures can become one PDF; PDFs can be joined,
// shrunk, fitted under a size, turned into pictures or words, or opened.
struct JobList {
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
};

} // namespace Leafrin
