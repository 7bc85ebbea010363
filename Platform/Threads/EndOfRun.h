#pragma once

#include <chrono>

namespace Platform {

// How the program's own work ends with the run. Once a quit is decided,
// the pools of long and prompt work close (WorkPool): what has not begun
// never does, so a quit with two hundred jobs queued makes no more of them.
// The rest of the run (the windows closing, the tools stopping, the work
// under way ending, the application's teardown) then has a few seconds:
// past them the process ends at once, with the status the quit meant. A
// task may be stuck on a share whose server stopped, and Qt's own teardown
// waits for the X server while another program holds it grabbed; a quit
// ends within its bound whatever they do. Nothing is left half written: the
// partial files of jobs under way were taken back as the quit began
// (PartialFile::removeOwn), what one makes later is swept at the next
// start, and every file of the program's own is written whole as it changes.
//
// Outside a quit (the self-test, pictures, tests), the application's end
// waits for long and prompt work to end, as it waits for the shared pool's.
class EndOfRun {
public:
    // The quit is decided: work not begun on the run's pools never begins,
    // and the process ends with `status` once `quitBound` has passed, if it
    // has not ended by then. Again, only the pools close.
    static void begin(int status);
    // Work not begun on the run's pools (long and prompt work) never begins.
    static void close();
    // What the rest of the run has, once a quit is decided.
    static constexpr std::chrono::seconds quitBound{8};
};

} // namespace Platform
