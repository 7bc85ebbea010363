#pragma once

#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <memory>

namespace ToolKit {

// The lifecycle rules every tool keeps, checked on a fresh object of the
// type: nothing opens before start, start opens no window, stopping twice is
// safe and leaves no window, and a stopped tool opens nothing.
struct LifecycleChecks {
    static void run(SelfTestLog& log, const ToolType& type, const QList<QUrl>& sampleFiles);
    // The same on a fresh tool the caller made.
    static void run(SelfTestLog& log, std::unique_ptr<Tool> tool, const QList<QUrl>& sampleFiles);
};

} // namespace ToolKit
