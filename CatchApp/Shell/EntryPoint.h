#pragma once

#include <functional>

namespace CatchApp {

class AppDelegate;
struct CommandLine;

// Reads the command line and runs the mode it asks for.
struct EntryPoint {
    static int run(int argc, char** argv);
    // The ordinary launch on the application object already made: the
    // delegate launches, `launched` (when given) runs, the event loop runs
    // until the quit, then the catcher and the tools stop. The exit status.
    static int application(const CommandLine& line, const std::function<void(AppDelegate&)>& launched = {});
};

} // namespace CatchApp
