#include "Platform/App/ThreadPriority.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {
namespace {

// The file name the encoder's library goes by, whatever its version:
// "libx265.so.199" and the like.
constexpr char kEncoderLibrary[] = "libx265.so";

using Nice = int (*)(int);

// The C library's nice(), the next one after ours in the lookup order.
Nice libraryNice()
{
    static const Nice next = reinterpret_cast<Nice>(::dlsym(RTLD_NEXT, "nice"));
    return next;
}

} // namespace

int ThreadPriority::current()
{
    // On Linux a "process" priority asked of the calling thread is that thread's own.
    return getpriority(PRIO_PROCESS, 0);
}

bool ThreadPriority::inEncoder(const void* code)
{
    Dl_info info {};
    if (::dladdr(code, &info) == 0 || !info.dli_fname)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* name = slash ? slash + 1 : info.dli_fname;
    return std::strncmp(name, kEncoderLibrary, sizeof kEncoderLibrary - 1) == 0;
}

} // namespace Platform

// Takes the place of the C library's nice() for every library this program
// loads (see ThreadPriority.h).
extern "C" __attribute__((visibility("default"))) int nice(int increment) noexcept
{
    // The look at the caller must not show in errno, which the caller may read.
    const int callersErrno = errno;
    const bool encoder = Platform::ThreadPriority::inEncoder(__builtin_return_address(0));
    const auto forward = encoder ? nullptr : Platform::libraryNice();
    errno = callersErrno;
    if (encoder)
        return Platform::ThreadPriority::current();
    if (!forward) {
        errno = ENOSYS;
        return -1;
    }
    return forward(increment);
}
