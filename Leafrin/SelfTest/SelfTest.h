#pragma once

#include <QString>

namespace Leafrin::SelfTest {

// The workbench's own checks on two PDFs drawn for the run, in a folder of
// the run's own that is removed at the end. Prints a line per check, then an
// empty line and a summary; true when every check passed. Main thread.
bool run();

// Removes a file or a folder with everything in it; failures are ignored.
void removeQuietly(const QString& path);

// The run folder's name starts so.
inline constexpr const char* folderPrefix = "Leafrin-selftest-";

} // namespace Leafrin::SelfTest
