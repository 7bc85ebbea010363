#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Platform {
class Clipboard;
}

namespace Leafrin {

// Runs the notch jobs by their ids; "Copy the words" puts them on the
// clipboard it is given (the user's for the notch, a stand-in for checks).
// Blocking; runs on a worker thread; throws ToolKit::FileJobError.
struct JobDispatch {
    static ToolKit::FileJobResult runJob(const QString& id, const QList<QUrl>& files, Platform::Clipboard& clipboard);
};

} // namespace Leafrin
