#pragma once

#include <QHash>
#include <QtGlobal>

#include <optional>

namespace Platform {

// How each thread of a process has used the processor, at a look: how long
// it has run and how long it stood ready to run, waiting its turn (its
// schedstat, in nanoseconds), how often it gave the processor up of its own
// accord, to sleep, wait or stop ("voluntary_ctxt_switches"), and how often
// it was taken off it with more to run ("nonvoluntary_ctxt_switches").
// Between two looks a process computed when:
//  - its threads together wanted a third of a processor at least: the time
//    they ran, and the time they waited to go on after being taken off
//    mid-run (each thread's waits shared out between those and the waits
//    after a wake by how many of each it had; none of a thread that runs
//    no longer than a wake each time it gives the processor up, however
//    often it is taken off in the midst of one). However a decoder slices
//    its work (eight threads taking turns of 5 ms, chunks of 10 ms between
//    short waits for its writer), it wants a whole processor, and what a
//    busy machine does not give it, it waits for after being taken off. A
//    program that only wakes for its timers, the X server or the network
//    wants a fiftieth of one for each thread that wakes each 50 ms for 1 ms,
//    however busy the machine: on a busy machine every wake waits, an idle
//    program's too, and those waits are left out. The share is judged over
//    windowNanoseconds at least, carried from look to look, so looks close
//    together never judge a wake or two.
//  - or a thread ran unbroken for a stretch: between two looks a thread ran
//    in one more stretch than it gave up, so one whose run time grew by more
//    than that many stretches of a length ran unbroken for at least that
//    long once. One that gave up nothing between looks ran on in the
//    stretch it was in, which is carried from look to look: however close
//    together the looks, a thread that has run unbroken for a stretch and
//    runs on computes. An idle program runs for a fraction of a millisecond
//    each time it wakes, and never does.
struct ThreadRuns {
    struct Thread {
        quint64 runNanoseconds = 0;
        quint64 waitNanoseconds = 0;
        quint64 yields = 0;
        quint64 takenOff = 0;
        // How long it has run since the first look after it last gave the
        // processor up, as far as the looks tell (computed).
        quint64 unbroken = 0;
    };
    // By thread id.
    using Threads = QHash<qint64, Thread>;

    // When it was looked at, on the monotonic clock in nanoseconds; 0: it
    // could not be.
    quint64 at = 0;
    Threads threads;
    // Since when its share of the processor is summed (0: from this look),
    // and how long its threads wanted it since (computed).
    quint64 windowFrom = 0;
    quint64 wantedInWindow = 0;

    // The shortest unbroken run that counts as computing: well past what a
    // program spends on one wake of a timer or one event, far within what a
    // decoder runs for between two looks a second apart, even on a busy
    // machine.
    static constexpr quint64 stretchNanoseconds = 20'000'000;
    // The shortest time its share is judged over: five wakes of a 50 ms
    // timer, a quarter of the second between a receipt's looks.
    static constexpr quint64 windowNanoseconds = 250'000'000;
    // The longest a thread runs for each time it gives the processor up and
    // still only wakes: well past what a wake for a timer or one event takes
    // (a fraction of a millisecond), half a decoder's shortest turn between
    // its waits (eight threads in turns of 5 ms).
    static constexpr quint64 wakeNanoseconds = 2'500'000;
    // The share of a processor that counts as computing, as a fraction:
    // over ten times what an idle program's timers take for each thread
    // that wakes, half of what a decoder on a busy machine was seen to want
    // at the least (eight threads in turns of 5 ms at a load of 90 on 15
    // processors, pinned to one of them or not).
    static constexpr quint64 shareNumerator = 1;
    static constexpr quint64 shareDenominator = 3;

    // Of the process whose folder of /proc is open at the descriptor; none
    // when its threads cannot be listed.
    static std::optional<ThreadRuns> of(int process);
    // Whether the process computed between the looks, by either sign: of its
    // threads, those seen at both looks, or new at the second, counted from
    // nothing. Carries each thread's unbroken run, and the share's window,
    // on into `now`; unless its share counts no more than from `now` on
    // (what it did before was for something else): then the window starts
    // afresh there.
    static bool computed(const ThreadRuns& before, ThreadRuns& now, bool shareSoFar = true);
};

} // namespace Platform
