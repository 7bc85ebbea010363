#include "bench/peers/KespSide.h"

#include "bench/peers/Measuring.h"
#include "bench/peers/PeerFamily.h"
#include "Platform/App/HeapPolicy.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace Peers {
namespace {

void printMade(const QList<QUrl>& files)
{
    for (const QUrl& file : files)
        std::printf("MADE %s\n", QFile::encodeName(file.toLocalFile()).constData());
}

double ownProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return processorSeconds(usage);
}

std::optional<PeerFamily> familyOf(const QString& row)
{
    for (const PeerFamily& family : peerFamilies()) {
        if (family.owns(row))
            return family;
    }
    return std::nullopt;
}

} // namespace

int measure(char** command)
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", command[0]);
        return 127;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 127;
    std::fprintf(stderr, "\nPEAK_KIB %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int runKesp(const QString& row, const QString& input, const QString& target, int times)
{
    // What the process holds before the job: its libraries and Qt's start.
    rusage started{};
    getrusage(RUSAGE_SELF, &started);
    std::fprintf(stderr, "\nSTART_KIB %ld\n", started.ru_maxrss);
    const auto family = familyOf(row);
    if (!family) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("no such row: %1").arg(row)));
        return 1;
    }
    // The first job's processor time counts what was started for it before
    // the drop.
    double processor = ownProcessorSeconds();
    if (family->near)
        family->near(row);
    for (int run = 1; run <= times; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (run > 1)
            processor = ownProcessorSeconds();
        QList<QUrl> made;
        try {
            made = family->run(row, input, target);
        } catch (const ToolKit::FileJobError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::fprintf(stderr, "\nJOB %d %.6f %.6f\n", run, seconds, ownProcessorSeconds() - processor);
        if (run == times)
            printMade(made);
        else if (family->undo)
            family->undo(row, made, target);
        else
            removeMade(made);
        // As the notch's job runner does after every job: the next job then
        // finds the heap as a resident program's next job does, not the one
        // this job left.
        Platform::HeapPolicy::giveBack();
    }
    return 0;
}

} // namespace Peers
