#pragma once

// How a test program runs: on which Qt platform, in a home of its own, and
// with in-memory stand-ins for the services it does not drive for real.
namespace TestSupport {

struct TestRun {
    // The Qt platform the program must use; none keeps QT_QPA_PLATFORM as
    // the caller set it ("offscreen" when unset).
    const char* platform = nullptr;
    // The real X11 clipboard instead of the in-memory one.
    bool realClipboard = false;
    // The real screen capture instead of the in-memory one.
    bool realScreenCapture = false;
};

// Sets up the run's environment, makes the application and runs every test.
int runTests(int argc, char** argv, const TestRun& run = {});

} // namespace TestSupport
