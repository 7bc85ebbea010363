// Computing told from idling by how a process's threads ran between looks:
// a third of a processor wanted, run or waited for after being taken off,
// however the work is sliced and however busy the machine; or a stretch
// without giving the processor up, proven by its run time against the
// times it gave it up, or carried on from look to look however close they
// come; never the short turns of a program that wakes for timers, however
// many of its threads do and however long each wake waits, nor a thread id
// taken again.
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
        quint64 at;
        quint64 run;
        quint64 yields;
        bool computed;
    };
    struct Case {
        const char* name;
        QList<Look> looks;  // of one thread, the first a mark
    };
    const Case cases[] = {
        {"idle on a timer: 1 ms each of 20 turns a second",
         {{0, 0, 0, false}, {1000 * ms, 20 * ms, 20, false}, {2000 * ms, 40 * ms, 40, false}}},
        {"a wake of 1 ms between two looks close together", {{0, 0, 10, false}, {2 * ms, 1 * ms, 10, false}, {3 * ms, 1 * ms, 11, false}}},
        {"a turn of 5 ms caught by two looks close together",
         {{0, 0, 10, false}, {2 * ms, 2 * ms, 10, false}, {5 * ms, 5 * ms, 10, false}, {6 * ms, 5 * ms, 11, false}}},
        {"decoding, looked at a second apart", {{0, 0, 3, false}, {1000 * ms, 900 * ms, 3, true}, {2000 * ms, 1800 * ms, 3, true}}},
        {"decoding, looked at 5 ms apart",
         {{0, 0, 3, false}, {5 * ms, 5 * ms, 3, false}, {10 * ms, 10 * ms, 3, false}, {20 * ms, 20 * ms, 3, true}, {25 * ms, 25 * ms, 3, true}}},
        {"decoding, held still once in between", {{0, 0, 3, false}, {50 * ms, 45 * ms, 4, true}}},
        {"decoding that stopped to wait",
         {{0, 0, 3, false}, {30 * ms, 30 * ms, 3, true}, {35 * ms, 31 * ms, 4, false}, {1000 * ms, 31 * ms, 4, false}}},
        {"a thread id taken again by another", {{0, 500 * ms, 8, false}, {1000 * ms, 100 * ms, 0, false}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ThreadRuns before{each.looks.first().at, {{7, {each.looks.first().run, 0, each.looks.first().yields, 0}}}};
        for (qsizetype at = 1; at < each.looks.size(); ++at) {
            SCOPED_TRACE(at);
            ThreadRuns now{each.looks[at].at, {{7, {each.looks[at].run, 0, each.looks[at].yields, 0}}}};
            EXPECT_EQ(ThreadRuns::computed(before, now), each.looks[at].computed);
            before = now;
        }
    }
    // A thread new since the look before is counted from nothing.
    ThreadRuns fresh{5 * ms, {{9, {30 * ms, 0, 0, 0}}}};
    EXPECT_TRUE(ThreadRuns::computed(ThreadRuns{1 * ms, {}}, fresh));
}

// A decoder wants a whole processor however it slices its work: in turns
// on many threads, or in chunks between short waits, each shorter than a
// stretch; on a busy machine what it does not get it waits for after being
// taken off. A program waking for timers wants little, however many of its
// threads wake and however long each wake waits for the processor. The
// share is judged only over a window long enough to hold several wakes.
TEST(ThreadRuns, ComputingIsTheShareOfAProcessorWantedNeverHowItIsSliced)
{
    // What each thread did in each second between looks.
    struct Second {
        quint64 run;
        quint64 wait;
        quint64 yields;
        quint64 takenOff;
    };
    struct Case {
        const char* name;
        int threads;
        Second second;
        quint64 apart;         // between looks
        QList<bool> computed;  // at each look after the mark
    };
    const Case cases[] = {
        {"8 threads in turns of 5 ms, a processor's worth", 8, {125 * ms, 0, 25, 0}, 1000 * ms, {true, true, true}},
        {"8 threads in turns of 5 ms on a busy machine", 8, {25 * ms, 100 * ms, 5, 25}, 1000 * ms, {true, true, true}},
        {"chunks of 10 ms between short waits", 1, {990 * ms, 0, 99, 0}, 1000 * ms, {true, true, true}},
        {"chunks of 15 ms on a busy machine", 1, {200 * ms, 790 * ms, 13, 60}, 1000 * ms, {true, true, true}},
        {"turns of 5 ms looked at 100 ms apart", 8, {125 * ms, 0, 25, 0}, 100 * ms, {false, false, true, false, false, true}},
        {"idle on a 50 ms timer, 1 ms each", 1, {20 * ms, 0, 20, 0}, 1000 * ms, {false, false, false}},
        {"idle on 50 ms timers in 8 threads, each wake waiting on a busy machine", 8, {20 * ms, 80 * ms, 20, 2}, 1000 * ms,
         {false, false, false}},
        {"idle on 50 ms timers in 4 threads, each wake taken off and waiting long on a busy machine", 4,
         {20 * ms, 400 * ms, 20, 20}, 1000 * ms, {false, false, false}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto look = [&](int index) {
            ThreadRuns runs{quint64(1000 * ms + index * each.apart), {}};
            const auto part = [&](quint64 perSecond) { return perSecond * index * each.apart / (1000 * ms); };
            for (int thread = 0; thread < each.threads; ++thread)
                runs.threads.insert(100 + thread, {part(each.second.run), part(each.second.wait), part(each.second.yields),
                                                   part(each.second.takenOff)});
            return runs;
        };
        ThreadRuns before = look(0);
        for (int at = 1; at <= int(each.computed.size()); ++at) {
            SCOPED_TRACE(at);
            ThreadRuns now = look(at);
            EXPECT_EQ(ThreadRuns::computed(before, now), each.computed[at - 1]);
            before = now;
        }
    }
    // What it did before its share counts (before it extracted) is left out:
    // the window starts afresh at that look.
    ThreadRuns before{1000 * ms, {{1, {0, 0, 3, 0}}}};
    ThreadRuns now{1300 * ms, {{1, {290 * ms, 0, 32, 0}}}};
    EXPECT_FALSE(ThreadRuns::computed(before, now, false));
    ThreadRuns later{1400 * ms, {{1, {390 * ms, 0, 42, 0}}}};
    EXPECT_FALSE(ThreadRuns::computed(now, later)) << "judged over 100 ms";
    ThreadRuns after{1600 * ms, {{1, {590 * ms, 0, 62, 0}}}};
    EXPECT_TRUE(ThreadRuns::computed(later, after));
}

// This process's own threads are read from its folder of /proc.
TEST(ThreadRuns, ReadsEveryThreadOfAProcess)
{
    const int self = ::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(self, 0);
    const auto runs = ThreadRuns::of(self);
    ::close(self);
    ASSERT_TRUE(runs);
    EXPECT_GT(runs->at, 0u);
    ASSERT_TRUE(runs->threads.contains(::gettid()));
    EXPECT_GT(runs->threads.value(::gettid()).runNanoseconds, 0u);
}
