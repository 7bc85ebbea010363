#pragma once

#include "bench/peers/PeerRow.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <sys/resource.h>

namespace Peers {

// How a side runs: on which cores, and whether the others are kept busy.
struct Mode {
    QString id;
    QString name;
    QString cores;  // a taskset list; empty for every core
    bool busy = false;
};

// User and system time, every thread.
double processorSeconds(const rusage& usage);

// Runs the command to its end on the mode's cores: its wall and processor
// time, exit code and what it printed.
Run runCommand(QStringList command, const QProcessEnvironment& environment, const Mode& mode);

// A job's own wall and processor time in the Kesp child, run by run.
struct JobTime {
    double seconds = 0;
    double processor = 0;
};
QList<JobTime> jobTimes(const QByteArray& err);

// The peak resident size the measuring wrapper gave, and what the Kesp side
// held at its start, in KiB; -1 when not told.
qint64 peakKib(const QByteArray& err);
qint64 startKib(const QByteArray& err);

// The load averages over 1, 5 and 15 minutes, as the kernel gives them.
QString loadAverage();

// Clears the row's target and the peer's output before a run, and what the
// run made after it.
void beforeRun(const Row& row);
void afterRun(const Row& row, const Run& run, bool kesp);

// One mode's runs of a row.
struct Measured {
    QList<double> kespWall, kespProcessor;    // the Kesp process, start to end
    QList<double> firstWall, firstProcessor;  // its first job
    QList<double> warmWall, warmProcessor;    // the same job again in the same process
    QList<double> peerWall, peerProcessor;    // the peer's process
    QString loadBefore, loadAfter;
};

// The row's medians in each mode, each with its ratio to the peer's, and the
// peaks; or why it was skipped.
void report(QTextStream& out, const Row& row, bool skipped, const QString& note, const QList<Mode>& modes,
            const QList<Measured>& measured, qint64 kespPeak, qint64 peerPeak, qint64 kespStart = -1);

} // namespace Peers
