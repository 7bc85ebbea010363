#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace Platform {

// What a process's (or a thread's) /proc/<pid>/stat says of it: its name,
// state, page faults, the processor time it has used, and when it started,
// in clock ticks (sysconf(_SC_CLK_TCK) a second), the start counted from the
// boot as CLOCK_BOOTTIME counts.
struct ProcessStat {
    QByteArray name;            // the command's name ("comm"), at most 15 bytes
    char state = 0;             // 'R' running, 'S' asleep, 'Z' ended and not yet reaped, ...
    quint64 minorFaults = 0;
    quint64 processorTicks = 0; // in user and in kernel mode, every thread's for a process
    quint64 startTick = 0;

    // From the file's text; none when it is not such a line.
    static std::optional<ProcessStat> parse(const QByteArray& line);
    // Of the process whose folder of /proc is at the name in the open folder
    // (AT_FDCWD and "/proc/<pid>", or /proc open and "<pid>"); none once it
    // has ended.
    static std::optional<ProcessStat> of(int folder, const QByteArray& name);

    // The boot clock now, in the same ticks, rounded down as the kernel
    // rounds a start: a process started at this moment or later has a
    // start tick of at least this.
    static quint64 tickNow();
};

} // namespace Platform
