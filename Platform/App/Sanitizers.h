#pragma once

namespace Platform {

// Whether this build runs under a sanitizer whose runtime stands in for
// parts of the C library and the loader (AddressSanitizer, ThreadSanitizer,
// MemorySanitizer): such a build must keep from what those runtimes refuse
// or cannot judge. GCC tells of them with macros of its own, Clang only
// through __has_feature; both are asked.
struct Sanitizers {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool present = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    static constexpr bool present = true;
#else
    static constexpr bool present = false;
#endif
#else
    static constexpr bool present = false;
#endif

    // How many times its usual wall time work takes here, for a bound that
    // only stops a hang: four under the sanitizers, as the test entries'
    // own time bounds are there (kesp_scale_test_timeouts).
    static constexpr int slowdown = present ? 4 : 1;
};

} // namespace Platform
