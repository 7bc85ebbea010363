#pragma once

#include <QByteArray>
#include <QFile>

namespace TestSupport {

// The most memory this process has held resident since it started, in
// bytes; -1 when it cannot be read. Read from the process's own high-water
// mark (VmHWM), which an exec starts afresh: getrusage's ru_maxrss would
// carry over the size of the process that forked it.
inline qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kib * 1024 : -1;
        }
    return -1;
}

// Sets the high-water mark back to what the process holds now, so that
// peakResidentBytes() tells the most held from here on; false when the
// system does not let it.
inline bool peakSetBack()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace TestSupport
