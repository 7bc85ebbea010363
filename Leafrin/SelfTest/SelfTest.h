#pragma once

#include "Leafrin/Bench/LoadedPdf.h"

#include <QString>

#include <functional>

namespace Leafrin::SelfTest {

// The workbench's own checks on two PDFs drawn for the run, in a folder of
// the run's own that is removed at the end. Prints a line per check, then an
// empty line and a summary; true when every check passed. Main thread.
bool run();

class Checks;
// The check groups a run goes through between its own first and last checks.
using GroupRun = std::function<void(Checks& checks, const LoadedPdf& report, const LoadedPdf& letter,
                                    const QString& folder)>;
// The run with other groups in place of the workbench's.
bool run(const GroupRun& groups);

// Removes a file or a folder with everything in it; failures are ignored.
void removeQuietly(const QString& path);

// The run folder's name starts so.
inline constexpr const char* folderPrefix = "Leafrin-selftest-";

} // namespace Leafrin::SelfTest
