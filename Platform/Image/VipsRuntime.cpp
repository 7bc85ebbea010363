#include "Platform/Image/VipsRuntime.h"

#include "Platform/Image/Vips.h"

#include <mutex>

namespace Platform {

bool VipsRuntime::ensureStarted()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("kesp") == 0;
        if (started) {
            // Operations are cached by their arguments, file names included;
            // a file rewritten under the same name would read back stale.
            vips_cache_set_max(0);
            vips_leak_set(false);
        }
    });
    return started;
}

} // namespace Platform
