#pragma once

namespace Lexmond {

// The grabber's own checks: recognition of a drawn line and a QR code,
// reading order, line joining, the read job, the outcome of a grab and the
// history. Each prints "PASS  name" or "FAIL  name  detail". They use their
// own temporary folder and an in-memory clipboard, never the user's files,
// settings or clipboard, and take a few seconds at most.
struct LexmondSelfTest {
    // True when every check passed.
    static bool run();
};

} // namespace Lexmond
