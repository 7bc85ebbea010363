#pragma once

// What another program (the real kesp, run by a benchmark) spends of the
// processor, read from /proc: its user and system time, every thread's own
// and its page faults, at one moment; the difference of two moments by
// thread; and a wait until it is quiet.
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTextStream>

#include <map>

namespace ProcessTime {

// User and system time of a /proc stat line, in seconds; its name (comm).
struct StatLine {
    QString name;
    double processor = 0;
    qint64 faults = 0;  // minor page faults
    bool valid = false;
};

// The whole process's processor time and each of its threads', at one moment.
struct Sample {
    qint64 pid = 0;
    qint64 nanoseconds = 0;  // on the clock given
    double processor = 0;
    qint64 faults = 0;
    QHash<qint64, StatLine> threads;  // by thread id
};

// The process's own line (no threads).
StatLine statOf(qint64 pid);
Sample sample(qint64 pid, const QElapsedTimer& clock);

// What each kind of thread (by name, the main thread as "(main)") spent
// between two samples; threads that ended meanwhile are given together as
// "(ended)".
std::map<QString, double> byThread(const Sample& from, const Sample& to);

// Writes what each kind of thread spent, most first, as " name 0.12 s;",
// leaving out those that spent less than 5 ms.
void writeByThread(QTextStream& out, const std::map<QString, double>& threads);

// Waits, running the event loop, until the program has spent no processor
// time for 500 ms, for ms at most; whether it became quiet.
bool waitUntilQuiet(qint64 pid, int ms);

} // namespace ProcessTime
