#pragma once

#include <QString>

namespace Peers {

// Starts the command, waits for it and prints its peak resident size in KiB
// on stderr's last line. Runs before Qt starts, so it adds next to nothing.
int measure(char** command);

// Runs the row's job `times` times in this one process: the first run is
// what a resident program's first job of the kind costs, the later ones what
// it costs once warm. After each run the memory the job freed is given back,
// as the notch does. Each run prints its wall and processor time (every
// thread of the process, user and system); the last prints what it made.
int runKesp(const QString& row, const QString& input, const QString& target, int times);

} // namespace Peers
