#pragma once

#include <chrono>

namespace Platform {

// How the program's own work ends with the run. Quitting closes the pools
// of long and prompt work (WorkPool): what has not begun never does, so a
// quit with two hundred jobs queued makes no more of them. What still runs
// is waited for, but only so long: a task may be stuck on a share whose
// server stopped, or in a decode that takes its time, and a quit ends
// within a few seconds whatever it does. The writers among them leave
// nothing half written: their partial files were taken back as the quit
// began (PartialFile::removeOwn), and a task cut off by the process's end
// writes nothing more.
//
// Outside an orderly quit (the self-test, pictures, tests), the
// application's end still waits for long and prompt work to end, as it
// waits for the shared pool's.
class EndOfRun {
public:
    // Work not begun on the run's pools (long and prompt work) never begins.
    static void close();
    // Waits for the work on those pools and on the shared pool to end, for
    // `bound` at most; whether all of it has.
    static bool settle(std::chrono::milliseconds bound);
    // What a quit waits for its work at most before the process ends without it.
    static constexpr std::chrono::milliseconds quitBound{3000};
};

} // namespace Platform
