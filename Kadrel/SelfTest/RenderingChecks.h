#pragma once

namespace Kadrel {

class CheckLog;
struct Shot;

// The self-test's drawing checks: corners, padding, shapes, title bar,
// shadow, inset, border, presets, blurred background, preview and a 5K
// screenshot's sizes and times.
struct RenderingChecks {
    static void run(CheckLog& log, const Shot& one, const Shot& hiDpi);
};

} // namespace Kadrel
