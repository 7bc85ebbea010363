/*
 * Reads the processor time and page faults of a process and its threads from /proc, and works out
 * what was spent between two readings. sample() takes a reading, byThread() subtracts an earlier
 * one from a later one of the same process, and writeByThread() prints the result.
 * waitUntilQuiet() polls the same process figures until they stand still.
 */
#include "bench/support/ProcessTime.h"

#include "Platform/Files/ProcessStat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace ProcessTime {
namespace {

// Seconds in one clock tick: 0.01 where the system counts 100 a second.
const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));

StatLine statLine(const QString& path)
{
    StatLine line;
    const std::optional<Platform::ProcessStat> stat = Platform::ProcessStat::of(AT_FDCWD, QFile::encodeName(path));
    if (!stat)
        return line;
    line.name = QString::fromUtf8(stat->name);
    line.processor = double(stat->processorTicks) * tick;
    line.faults = qint64(stat->minorFaults);
    line.valid = true;
    return line;
}

} // namespace

StatLine statOf(qint64 pid) { return statLine(QStringLiteral("/proc/%1").arg(pid)); }

Sample sample(qint64 pid, const QElapsedTimer& clock)
{
    Sample s;
    s.pid = pid;
    s.nanoseconds = clock.nsecsElapsed();
    const StatLine whole = statOf(pid);
    s.processor = whole.processor;
    s.faults = whole.faults;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // A thread can end between the listing and the reading of its stat; its line is then not valid
    // and is left out.
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const StatLine line = statLine(tasks + u'/' + tid);
        if (line.valid)
            s.threads.insert(tid.toLongLong(), line);
    }
    return s;
}

std::map<QString, double> byThread(const Sample& from, const Sample& to)
{
    std::map<QString, double> spent;
    double named = 0;
    for (auto it = to.threads.begin(); it != to.threads.end(); ++it) {
        // A thread missing from the first sample began after it, so its whole time counts.
        const double before = from.threads.contains(it.key()) ? from.threads[it.key()].processor : 0;
        const double delta = it.value().processor - before;
        // The main thread by its place, as other threads take the program's name too.
        spent[it.key() == to.pid ? QStringLiteral("(main)") : it.value().name] += delta;
        named += delta;
    }
    // What the process spent beyond its surviving threads belongs to those that ended: 0.50 s in
    // all with 0.42 s named leaves 0.08 s. The readings are not taken at one instant, so a
    // remainder of half a tick or less is dropped as noise.
    const double ended = (to.processor - from.processor) - named;
    if (ended > tick / 2)
        spent[QStringLiteral("(ended)")] += ended;
    return spent;
}

void writeByThread(QTextStream& out, const std::map<QString, double>& threads)
{
    std::vector<std::pair<double, QString>> sorted;
    for (const auto& [name, spent] : threads)
        sorted.emplace_back(spent, name);
    // Sorting through reverse iterators puts the largest time first.
    std::sort(sorted.rbegin(), sorted.rend());
    for (const auto& [spent, name] : sorted) {
        // Anything less would print as 0.00.
        if (spent >= 0.005)
            out << QStringLiteral(" %1 %2 s;").arg(name).arg(spent, 0, 'f', 2);
    }
}

bool waitUntilQuiet(qint64 pid, int ms)
{
    // No real reading is negative, so the first pass always differs and starts the quiet timer
    // before its elapsed time is asked for.
    double last = -1;
    QElapsedTimer quiet;
    QElapsedTimer bound;
    bound.start();
    while (bound.elapsed() < ms) {
        const double now = statOf(pid).processor;
        // Exact comparison works here, as equal tick counts give equal doubles. Any change starts
        // the 500 ms afresh.
        if (now != last) {
            last = now;
            quiet.start();
        } else if (quiet.elapsed() >= 500) {
            return true;
        }
        // Spends about 20 ms between readings on this program's own events, so its windows and
        // timers stay alive during the wait.
        QElapsedTimer slice;
        slice.start();
        while (slice.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

} // namespace ProcessTime
