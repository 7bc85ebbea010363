#pragma once

namespace Photrel {

// The image converter's own checks, run by the self-test command: its
// description, its job offers, its settings, a conversion round trip and
// the notch jobs on small pictures it draws in a temporary folder of its
// own. Prints one line per check ("PASS  name" or "FAIL  name  detail") and
// answers whether every check passed. Takes a few seconds at most.
struct SelfChecks {
    static bool run();
};

} // namespace Photrel
