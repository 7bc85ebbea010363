#pragma once

namespace Relabo::SelfTest {

// The renamer's own checks, ten groups in a fixed order: the rules by
// example, clashes, sorting, scanning, renames, undo and presets on real
// files in a scratch folder of the run's own, the window's model, the tool
// and its embedding. Prints a line per check and a summary; answers whether
// every check passed. Runs on the main thread and leaves nothing behind.
bool run();

// The scratch folder's name starts so.
inline constexpr const char* scratchPrefix = "Relabo-selftest-";

} // namespace Relabo::SelfTest
