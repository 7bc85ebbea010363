#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// Runs the notch jobs other than joining and shrinking by their ids.
// Blocking; runs on a worker thread; throws ToolKit::FileJobError.
struct JobDispatch {
    static ToolKit::FileJobResult runJob(const QString& id, const QList<QUrl>& files);
};

} // namespace Leafrin
