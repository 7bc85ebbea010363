#pragma once

namespace Relabo {

// The renamer's own checks, run by "--selftest all": the rules on names, the
// clash checks, a rename with its undo and the presets file, all in a
// throw-away folder with in-memory settings. Prints "PASS  <check>" or
// "FAIL  <check>  <detail>" per check; true when every check passed.
struct SelfTest {
    static bool run();
};

} // namespace Relabo
