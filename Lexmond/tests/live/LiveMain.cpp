// The grabber's live tests drive the real clipboard and the real screen
// capture of the run's X server.
#include "TestSupport/TestRun.h"

int main(int argc, char** argv)
{
    return TestSupport::runTests(argc, argv, {.platform = "xcb", .realClipboard = true, .realScreenCapture = true});
}
