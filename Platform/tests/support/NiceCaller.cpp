// A library of the tests' own that calls nice(), as a library the program
// loads would: not the HEVC encoder's.
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int kespTestCallNice(int increment)
{
    return nice(increment);
}
