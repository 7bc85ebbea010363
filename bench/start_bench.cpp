// What a Kesp start costs, and what the heap settings do for a notch job.
//
//   start_bench --idle KESP [KESP...] [--rounds N]
//     Starts each program as `kesp --quiet` (offscreen, a home of its own),
//     the programs taking turns, and prints for each the median time from
//     its start to its idle event loop and its resident size there. Idle is
//     the main thread asleep in poll() and spending no processor time for
//     300 ms; the time is when that spell began, the size taken at its end.
//     Then each is sent SIGTERM and the time until it has left is printed.
//
//   start_bench --pdf DOCUMENT [--rounds N]
//   start_bench --zip FOLDER [--rounds N]
//     Runs the PDF shrink job (or the zip of a folder) in a fresh process, on
//     a worker of the pool as the resident program runs its first one, under
//     each heap setting alone and all together, and prints the median job
//     time, the process's peak and what it holds after the job.

#include "Leafrin/Jobs/ShrinkJob.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Threads/LongTask.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------- idle

struct MainThread {
    bool alive = false;
    bool polling = false;  // asleep in poll() or ppoll()
    qint64 ticks = 0;      // processor time spent, user and system
};

MainThread mainThread(pid_t pid)
{
    MainThread thread;
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return thread;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13 || fields[0] == "Z")
        return thread;
    thread.alive = true;
    thread.ticks = fields[11].toLongLong() + fields[12].toLongLong();
    // x86-64: poll is 7, ppoll 271.
    const QByteArray call = readAll(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid)).split(' ').value(0);
    thread.polling = fields[0] == "S" && (call == "7" || call == "271");
    return thread;
}

qint64 residentKib(pid_t pid)
{
    for (const QByteArray& line : readAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct IdleRun {
    bool reached = false;
    double seconds = 0;
    qint64 residentKib = 0;
    bool leftInOrder = false;  // with status 0, within 10 s of SIGTERM
    double leaveSeconds = 0;
};

// Sends SIGTERM and waits for the process to end, for at most 10 s.
void leave(pid_t pid, IdleRun& run)
{
    QElapsedTimer clock;
    clock.start();
    ::kill(pid, SIGTERM);
    int status = 0;
    while (clock.elapsed() < 10'000) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.leaveSeconds = clock.nsecsElapsed() / 1e9;
            run.leftInOrder = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return;
        }
        QThread::usleep(200);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

IdleRun startToIdle(const QString& program, const QString& home)
{
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QList<QByteArray> kept;
    for (const QString& entry : environment.toStringList())
        kept.append(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : kept)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray file = QFile::encodeName(program);
    QByteArray quiet("--quiet");
    char* argv[] = {file.data(), quiet.data(), nullptr};

    IdleRun run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, file.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    // A timer's brief wake-up spends no whole tick and does not end a
    // quiet spell; any processor time spent does.
    qint64 quietSince = -1;
    qint64 quietTicks = -1;
    while (clock.elapsed() < 20'000) {
        const MainThread thread = mainThread(pid);
        if (!thread.alive)
            break;
        const qint64 now = clock.nsecsElapsed();
        if (thread.ticks != quietTicks) {
            quietSince = thread.polling ? now : -1;
            quietTicks = thread.polling ? thread.ticks : -1;
        } else if (thread.polling && quietSince >= 0 && now - quietSince >= 300'000'000) {
            run.reached = true;
            run.seconds = quietSince / 1e9;
            run.residentKib = residentKib(pid);
            leave(pid, run);
            return run;
        }
        QThread::usleep(500);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return run;
}

int idle(const QStringList& programs, int rounds)
{
    QTextStream out(stdout);
    QTemporaryDir scratch;
    QList<double> seconds[16];
    QList<double> resident[16];
    QList<double> leaving[16];
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype turn = 0; turn < programs.size(); ++turn) {
            // The programs take turns going first.
            const qsizetype which = (turn + round) % programs.size();
            const IdleRun run = startToIdle(programs[which], scratch.filePath(QStringLiteral("home")));
            if (!run.reached) {
                out << programs[which] << ": no idle event loop within 20 s\n";
                return 1;
            }
            if (!run.leftInOrder) {
                out << programs[which] << ": did not leave with status 0 within 10 s of SIGTERM\n";
                return 1;
            }
            seconds[which].append(run.seconds);
            resident[which].append(run.residentKib / 1024.0);
            leaving[which].append(run.leaveSeconds);
        }
    }
    for (qsizetype i = 0; i < programs.size(); ++i)
        out << QStringLiteral("%1\n  start to idle %2 ms (fastest %3), resident at idle %4 MiB (least %5), %6 starts\n"
                              "  SIGTERM to gone %7 ms (slowest %8)\n")
                   .arg(programs[i])
                   .arg(median(seconds[i]) * 1000, 0, 'f', 1)
                   .arg(*std::min_element(seconds[i].begin(), seconds[i].end()) * 1000, 0, 'f', 1)
                   .arg(median(resident[i]), 0, 'f', 1)
                   .arg(*std::min_element(resident[i].begin(), resident[i].end()), 0, 'f', 1)
                   .arg(rounds)
                   .arg(median(leaving[i]) * 1000, 0, 'f', 1)
                   .arg(*std::max_element(leaving[i].begin(), leaving[i].end()) * 1000, 0, 'f', 1);
    return 0;
}

// ------------------------------------------------------- the PDF and zip jobs

// glibc as it is; a trim after the job alone; each of the settings a main
// could make, with the trim; and the program's own (HeapPolicy).
const QStringList heapSettings = {QStringLiteral("glibc"),  QStringLiteral("trim"),   QStringLiteral("arenas"),
                                  QStringLiteral("arena"),  QStringLiteral("mmap"),   QStringLiteral("toppad"),
                                  QStringLiteral("kesp")};

void applyHeapSetting(const QString& setting)
{
    if (setting == u"arenas")
        mallopt(M_ARENA_MAX, 3);
    else if (setting == u"arena")
        mallopt(M_ARENA_MAX, 1);
    else if (setting == u"mmap")
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
    else if (setting == u"toppad")
        mallopt(M_TOP_PAD, 512 << 20);  // 512 MiB, as a reserve for large pictures
    else if (setting == u"kesp")
        Platform::HeapPolicy::setUp();
}

// The job of `kind` ("pdf", "zip") on `input`, leaving nothing behind.
QString runJob(const QString& kind, const QString& input)
{
    if (kind == u"zip") {
        QTemporaryDir out;
        QString error;
        if (!Platform::Archive::zip({{input, QFileInfo(input).fileName()}}, out.filePath(QStringLiteral("a.zip")), &error))
            return error.isEmpty() ? QStringLiteral("the zip failed") : error;
        return {};
    }
    try {
        for (const QUrl& made : Leafrin::ShrinkJob::run({QUrl::fromLocalFile(input)}).files)
            QFile::remove(made.toLocalFile());
    } catch (const ToolKit::FileJobError& error) {
        return error.message();
    }
    return {};
}

int jobChild(int argc, char** argv)
{
    const QString setting = QString::fromLatin1(argv[3]);
    applyHeapSetting(setting);
    QCoreApplication app(argc, argv);
    const QString kind = app.arguments()[2];
    const QString input = app.arguments()[4];
    QElapsedTimer timer;
    timer.start();
    // On a worker of the pool of long work, as the catcher runs a notch job.
    QString failure;
    Platform::LongTask::pool()->start([&] { failure = runJob(kind, input); });
    Platform::LongTask::waitForAll();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    // What the program does once a job ends.
    if (setting == u"kesp")
        Platform::HeapPolicy::giveBack();
    else if (setting != u"glibc")
        malloc_trim(0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("JOB %.6f PEAK %ld HELD %lld\n", seconds, usage.ru_maxrss, residentKib(getpid()));
    return 0;
}

int jobs(const QString& kind, const QString& input, int rounds)
{
    // A zip is measured with glibc as it is, the heaps alone and the program's own.
    const QStringList settings =
        kind == u"zip" ? QStringList{QStringLiteral("glibc"), QStringLiteral("arena"), QStringLiteral("kesp")}
                       : heapSettings;
    QTextStream out(stdout);
    QList<double> seconds[8];
    QList<double> peak[8];
    QList<double> held[8];
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype turn = 0; turn < settings.size(); ++turn) {
            const qsizetype which = (turn + round) % settings.size();
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--job-child"), kind, settings[which], input});
            if (!child.waitForFinished(300'000) || child.exitCode() != 0) {
                out << settings[which] << ": the job failed: " << child.readAllStandardError() << "\n";
                return 1;
            }
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() != 6) {
                out << settings[which] << ": no figures\n";
                return 1;
            }
            seconds[which].append(fields[1].toDouble());
            peak[which].append(fields[3].toDouble() / 1024);
            held[which].append(fields[5].toDouble() / 1024);
        }
    }
    out << QStringLiteral("%1 of %2, first job of a process, %3 rounds (medians)\n")
               .arg(kind == u"zip" ? QStringLiteral("Zip") : QStringLiteral("PDF shrink"), input)
               .arg(rounds);
    for (qsizetype i = 0; i < settings.size(); ++i)
        out << QStringLiteral("  %1 job %2 s  peak %3 MiB  held after %4 MiB\n")
                   .arg(settings[i], -7)
                   .arg(median(seconds[i]), 0, 'f', 3)
                   .arg(median(peak[i]), 0, 'f', 1)
                   .arg(median(held[i]), 0, 'f', 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string_view(argv[1]) == "--job-child")
        return jobChild(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int rounds = 9;
    const qsizetype roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    if (roundsAt >= 0 && roundsAt + 1 < arguments.size()) {
        rounds = std::max(1, arguments[roundsAt + 1].toInt());
        arguments.remove(roundsAt, 2);
    }
    if (arguments.size() >= 2 && arguments[0] == u"--idle" && arguments.size() <= 17)
        return idle(arguments.mid(1), rounds);
    if (arguments.size() == 2 && (arguments[0] == u"--pdf" || arguments[0] == u"--zip"))
        return jobs(arguments[0].mid(2), arguments[1], rounds);
    std::fprintf(stderr, "usage: start_bench --idle KESP [KESP...] [--rounds N] | --pdf DOCUMENT [--rounds N]"
                         " | --zip FOLDER [--rounds N]\n");
    return 2;
}
