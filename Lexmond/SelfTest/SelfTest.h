#pragma once

#include "Lexmond/SelfTest/Report.h"

namespace Lexmond {

// The grabber's own checks on material they make themselves: reading
// order and joining, drawn text and QR codes read back, awkward pictures and
// files, the note's place, a grab's outcome, settings and history, the
// shortcuts and chimes, and the grabber as a tool. They never touch the
// user's clipboard, settings or history, and leave nothing behind.
struct SelfTest {
    // One line per check and the count line; true when nothing failed.
    static bool run();
    static bool run(Report& report);
};

} // namespace Lexmond
