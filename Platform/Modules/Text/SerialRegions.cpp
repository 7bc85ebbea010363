// Tesseract's parallel regions, run on the calling thread without an OpenMP
// team.
//
// Each read keeps Tesseract's OpenMP regions on its own thread (see
// TesseractEngine.cpp), yet GNU's runtime still makes a team of one for every
// region and ends it at a barrier whose last arrival wakes the waiters with
// a system call, whether any wait or not. The LSTM opens such regions at
// every step of every line: a read of a 550 x 165 screenshot of 11-pixel text
// made about 35,700 futex calls, and the runtime and the kernel took a fifth
// of its processor time. (A sanitizer build opens the module as any other,
// and its reads keep the runtime's teams.)
//
// The program loads the runtime itself (libvips's libraries need it), so
// libtesseract would find its entry points in the program's scope first.
// This module is therefore opened deep-bound (LoadableModule): the libraries
// it brings look in this module and its libraries before the program. The
// entry points libtesseract calls (GOMP_parallel, GOMP_parallel_sections
// and the two calls inside a sections region; `objdump -T` lists no others)
// are defined here and run each region as one thread of a team would run it
// alone, which is what the runtime did already: a loop's body asks
// omp_get_num_threads() and omp_get_thread_num(), which answer 1 and 0
// outside a team, and takes the whole range. Libraries the program itself
// loaded keep the runtime's own entry points.
//
// Measured with bench/peers_bench (--kesp runs alternating, pinned to one
// core, medians of 15): the first read of the 11-pixel text picture took
// 0.615 s of processor time instead of 0.717, a warm one 0.428 instead of
// 0.533; of the 16-pixel one 0.531 instead of 0.636 and 0.344 instead of
// 0.431. The words read are the same.
//
// The names and signatures are the GNU runtime's ABI (libgomp, GOMP_4.0 and
// GOMP_1.0), which GCC's code calls.

#include <utility>

namespace {

// The sections of the innermost sections region on this thread: the next to
// hand out and the last one.
struct Sections {
    unsigned next = 1;
    unsigned last = 0;
};

thread_local Sections current;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GOMP_parallel(void (*body)(void*), void* data, unsigned /*threads*/,
                                                          unsigned /*flags*/)
{
    body(data);
}

__attribute__((visibility("default"))) void GOMP_parallel_sections(void (*body)(void*), void* data,
                                                                   unsigned /*threads*/, unsigned count,
                                                                   unsigned /*flags*/)
{
    // A region inside a section has sections of its own.
    const Sections outer = std::exchange(current, Sections{1, count});
    body(data);
    current = outer;
}

// The number of the next section to run (counting from 1), 0 when none is left.
__attribute__((visibility("default"))) unsigned GOMP_sections_next()
{
    return current.next <= current.last ? current.next++ : 0;
}

__attribute__((visibility("default"))) void GOMP_sections_end_nowait() {}

} // extern "C"
