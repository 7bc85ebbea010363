// Computing told from idling by how a thread ran between looks: a stretch
// without giving the processor up, proven by its run time against the
// times it gave it up, or carried on from look to look however close they
// come; never the short turns of a program that wakes for timers, however
// many, nor a thread id taken again.
#include "Platform/Files/ThreadRuns.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Platform::ThreadRuns;

namespace {

constexpr quint64 ms = 1000 * 1000;

} // namespace

TEST(ThreadRuns, ComputingIsAStretchWithoutABreakNeverManyShortTurns)
{
    struct Look {
        quint64 run;
        quint64 yields;
        bool computed;
    };
    struct Case {
        const char* name;
        QList<Look> looks;  // of one thread, the first a mark
    };
    const Case cases[] = {
        {"idle on a timer: 1 ms each of 20 turns a second", {{0, 0, false}, {20 * ms, 20, false}, {40 * ms, 40, false}}},
        {"a turn of 5 ms caught by two looks close together", {{0, 10, false}, {2 * ms, 10, false}, {5 * ms, 10, false}, {5 * ms, 11, false}}},
        {"decoding, looked at a second apart", {{0, 3, false}, {900 * ms, 3, true}, {1800 * ms, 3, true}}},
        {"decoding, looked at 5 ms apart", {{0, 3, false}, {5 * ms, 3, false}, {10 * ms, 3, false}, {20 * ms, 3, true}, {25 * ms, 3, true}}},
        {"decoding, held still once in between", {{0, 3, false}, {45 * ms, 4, true}}},
        {"decoding that stopped to wait", {{0, 3, false}, {30 * ms, 3, true}, {31 * ms, 4, false}, {31 * ms, 4, false}}},
        {"a thread id taken again by another", {{500 * ms, 8, false}, {100 * ms, 0, false}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ThreadRuns::Threads before{{7, {each.looks.first().run, each.looks.first().yields}}};
        for (qsizetype at = 1; at < each.looks.size(); ++at) {
            SCOPED_TRACE(at);
            ThreadRuns::Threads now{{7, {each.looks[at].run, each.looks[at].yields}}};
            EXPECT_EQ(ThreadRuns::computedAStretch(before, now), each.looks[at].computed);
            before = now;
        }
    }
    // A thread new since the look before is counted from nothing.
    ThreadRuns::Threads fresh{{9, {30 * ms, 0}}};
    EXPECT_TRUE(ThreadRuns::computedAStretch({}, fresh));
}

// This process's own threads are read from its folder of /proc.
TEST(ThreadRuns, ReadsEveryThreadOfAProcess)
{
    const int self = ::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(self, 0);
    const auto threads = ThreadRuns::of(self);
    ::close(self);
    ASSERT_TRUE(threads);
    ASSERT_TRUE(threads->contains(::gettid()));
    EXPECT_GT(threads->value(::gettid()).runNanoseconds, 0u);
}
