#pragma once

#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

namespace ToolKit {

// The rules every tool's description keeps, checked in each tool's self-test.
struct ToolInfoChecks {
    static void run(SelfTestLog& log, const ToolInfo& info);
};

} // namespace ToolKit
