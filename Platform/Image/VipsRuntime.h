#pragma once

namespace Platform {

// libvips must be started once per process before any image is touched.
// Every user of libvips calls ensureStarted() first; it is cheap after the
// first call and safe from any thread.
struct VipsRuntime {
    // False when libvips could not start (then no image work can be done).
    static bool ensureStarted();
};

} // namespace Platform
