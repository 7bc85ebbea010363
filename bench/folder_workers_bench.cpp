// How long a look at the programs at work in a receiving folder takes with
// 2,000 processes of this user running beside it (FolderWorkers::look, on
// the look's own thread), and how long it holds the thread that asks for it
// (FolderWorkersWatch: the longest gap between two turns of that thread's
// event loop while looks run one after another). The processes are this
// program's own children, asleep: started before the folder was made (as
// the programs of a desktop are), or after it (as if every one could be an
// extractor, each of them looked at in full).
#include "Platform/Files/FolderWorkers.h"
#include "Platform/Files/FolderWorkersWatch.h"
#include "Platform/Files/ProcessStat.h"
#include "TestSupport/LoopHold.h"
#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <optional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProcesses = 2000;


// Children that sleep until they are ended.
class Sleepers {
public:
    explicit Sleepers(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (;;)
                    ::pause();
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~Sleepers()
    {
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    int count() const { return int(m_children.size()); }

private:
    std::vector<pid_t> m_children;
};

void look(benchmark::State& state)
{
    const bool startedAfter = state.range(0) != 0;
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    QDir().mkpath(folder);
    std::optional<Sleepers> before;
    if (!startedAfter)
        before.emplace(kProcesses);
    // Made once the clock has left the tick the last sleeper started in.
    const quint64 tick = Platform::ProcessStat::tickNow();
    while (Platform::ProcessStat::tickNow() == tick)
        ::usleep(1000);
    const std::optional<Platform::FolderWorkers::Folder> made = Platform::FolderWorkers::madeNow(folder);
    std::optional<Sleepers> after;
    if (startedAfter)
        after.emplace(kProcesses);
    const int sleeping = before ? before->count() : after->count();
    if (!made || sleeping < kProcesses) {
        state.SkipWithError("the folder or the processes could not be made");
        return;
    }
    const std::atomic_bool stop{false};
    qsizetype found = 0;
    for (auto _ : state)
        found += Platform::FolderWorkers::look(*made, stop).size();
    state.counters["processes"] = sleeping;
    state.counters["at_work"] = double(found) / double(state.iterations());
}

void held(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    QDir().mkpath(folder);
    Platform::FolderWorkersWatch watch(folder, {});
    const Sleepers after(kProcesses);
    TestSupport::LoopHold hold;
    qint64 longestOfAll = 0, longestWorkOfAll = 0;
    for (auto _ : state) {
        hold.start();
        watch.look();
        while (watch.isLooking())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        hold.stop();
        longestOfAll = std::max(longestOfAll, hold.longest());
        longestWorkOfAll = std::max(longestWorkOfAll, hold.longestWork());
    }
    state.counters["processes"] = after.count();
    state.counters["longest_hold_ms"] = double(longestOfAll) / 1e6;
    state.counters["longest_hold_cpu_ms"] = double(longestWorkOfAll) / 1e6;
}

} // namespace

// Arg 0: the 2,000 started before the folder was made; 1: after.
BENCHMARK(look)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(held)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
