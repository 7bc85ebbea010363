// The one main() of every module's test program.
#include "TestRun.h"

int main(int argc, char** argv)
{
    return TestSupport::runTests(argc, argv);
}
