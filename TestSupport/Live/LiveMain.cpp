// The one main() of the live test programs: Qt talks to the real X server
// the run was given (scripts/x11-run starts one).
#include "TestSupport/TestRun.h"

int main(int argc, char** argv)
{
    return TestSupport::runTests(argc, argv, {.platform = "xcb"});
}
