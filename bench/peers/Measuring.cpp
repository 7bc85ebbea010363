#include "bench/peers/Measuring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace Peers {

double processorSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run runCommand(QStringList command, const QProcessEnvironment& environment, const Mode& mode)
{
    if (!mode.cores.isEmpty())
        command = QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), mode.cores} + command;
    QProcess process;
    process.setProcessEnvironment(environment);
    // The child's processor time is added to this process's children's
    // once it is reaped; only one child runs at a time, the busy load apart,
    // which is reaped at the very end.
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer timer;
    timer.start();
    process.start(command.first(), command.mid(1));
    process.waitForFinished(-1);
    Run run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    run.processor = processorSeconds(after) - processorSeconds(before);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

qint64 kibAfter(const QByteArray& err, const QByteArray& label)
{
    const qsizetype at = err.lastIndexOf(label);
    return at < 0 ? -1 : err.mid(at + label.size()).trimmed().split('\n').first().toLongLong();
}

void clear(const QString& path)
{
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

QList<JobTime> jobTimes(const QByteArray& err)
{
    QList<JobTime> times;
    for (const QByteArray& line : err.split('\n')) {
        if (!line.startsWith("JOB "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4)
            times.append({fields[2].toDouble(), fields[3].toDouble()});
    }
    return times;
}

qint64 peakKib(const QByteArray& err) { return kibAfter(err, "PEAK_KIB "); }
qint64 startKib(const QByteArray& err) { return kibAfter(err, "START_KIB "); }

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]) : QStringLiteral("?");
}

void afterRun(const Row& row, const Run& run, bool kesp)
{
    if (kesp) {
        for (const QString& file : madeFiles(run.out))
            QFile::remove(file);
    } else {
        clear(row.peerOutput);
    }
    clear(row.target);
}

void beforeRun(const Row& row)
{
    clear(row.target);
    clear(row.peerOutput);
    if (row.outputFolders) {
        QDir().mkpath(row.target);
        QDir().mkpath(row.peerOutput);
    }
}

void report(QTextStream& out, const Row& row, bool skipped, const QString& note, const QList<Mode>& modes,
            const QList<Measured>& measured, qint64 kespPeak, qint64 peerPeak, qint64 kespStart)
{
    out << QStringLiteral("%1\n").arg(row.id);
    if (skipped) {
        out << QStringLiteral("  skipped: %1\n").arg(note);
        out.flush();
        return;
    }
    for (qsizetype m = 0; m < modes.size() && m < measured.size(); ++m) {
        const Measured& times = measured[m];
        if (times.kespWall.isEmpty())
            continue;
        const double peerWall = median(times.peerWall);
        const double peerProcessor = median(times.peerProcessor);
        out << QStringLiteral("  %1 (load %2 before, %3 after; medians of %4)\n")
                   .arg(modes[m].name, times.loadBefore, times.loadAfter)
                   .arg(times.kespWall.size());
        out << QStringLiteral("                  wall s  processor s  wall ratio  processor ratio\n");
        const auto line = [&](const char* what, const QList<double>& wall, const QList<double>& processor) {
            if (wall.isEmpty())
                return;
            const double w = median(wall);
            const double p = median(processor);
            out << QStringLiteral("    %1 %2 %3 %4 %5\n")
                       .arg(QLatin1String(what), -12)
                       .arg(w, 8, 'f', 3)
                       .arg(p, 12, 'f', 3)
                       .arg(peerWall > 0 ? w / peerWall : 0, 11, 'f', 2)
                       .arg(peerProcessor > 0 ? p / peerProcessor : 0, 16, 'f', 2);
        };
        line("kesp process", times.kespWall, times.kespProcessor);
        line("job, first", times.firstWall, times.firstProcessor);
        line("job, warm", times.warmWall, times.warmProcessor);
        out << QStringLiteral("    %1 %2 %3\n")
                   .arg(QLatin1String("peer"), -12)
                   .arg(peerWall, 8, 'f', 3)
                   .arg(peerProcessor, 12, 'f', 3);
    }
    out << QStringLiteral("  peak (%1)\n").arg(modes.isEmpty() || modes.first().cores.isEmpty()
                                                   ? QStringLiteral("on every core")
                                                   : QStringLiteral("on cores %1").arg(modes.first().cores));
    out << QStringLiteral("            kesp %1 MiB  peer %2 MiB  ratio %3\n")
               .arg(kespPeak / 1024.0, 0, 'f', 1)
               .arg(peerPeak / 1024.0, 0, 'f', 1)
               .arg(peerPeak > 0 ? double(kespPeak) / peerPeak : 0, 0, 'f', 2);
    // A notch job runs in the resident program, which holds its libraries
    // already: what the job itself adds is the peak over the process's start.
    if (kespStart > 0 && kespPeak >= kespStart)
        out << QStringLiteral("            (kesp %1 MiB at its start: the job adds %2 MiB, ratio %3)\n")
                   .arg(kespStart / 1024.0, 0, 'f', 1)
                   .arg((kespPeak - kespStart) / 1024.0, 0, 'f', 1)
                   .arg(peerPeak > 0 ? double(kespPeak - kespStart) / peerPeak : 0, 0, 'f', 2);
    out << note;
    out.flush();
}

} // namespace Peers
