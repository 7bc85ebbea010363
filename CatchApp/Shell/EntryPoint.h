#pragma once

namespace CatchApp {

// Reads the command line and runs the mode it asks for.
struct EntryPoint {
    static int run(int argc, char** argv);
};

} // namespace CatchApp
