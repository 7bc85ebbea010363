#pragma once

#include <QHash>
#include <QtGlobal>

#include <optional>

namespace Platform {

// How each thread of a process has used the processor: how long it has run
// (its schedstat, in nanoseconds) and how often it gave the processor up of
// its own accord, to sleep, wait or stop ("voluntary_ctxt_switches").
// Between two looks a thread ran in one more stretch than it gave up, so one
// whose run time grew by more than that many stretches of a length ran
// unbroken for at least that long once: it computed. One that gave up
// nothing between looks ran on in the stretch it was in, which is carried
// from look to look: however close together the looks, a thread that has
// run unbroken for a stretch and runs on computes. A program that only
// wakes for its timers, the X server or the network runs for a fraction of
// a millisecond each time and never does, however long it goes on; an
// archive manager decoding a long member never gives the processor up.
struct ThreadRuns {
    struct Thread {
        quint64 runNanoseconds = 0;
        quint64 yields = 0;
        // How long it has run since the first look after it last gave the
        // processor up, as far as the looks tell (computedAStretch).
        quint64 unbroken = 0;
    };
    // By thread id.
    using Threads = QHash<qint64, Thread>;

    // The shortest unbroken run that counts as computing: well past what a
    // program spends on one wake of a timer or one event, far within what a
    // decoder runs for between two looks a second apart, even on a busy
    // machine.
    static constexpr quint64 stretchNanoseconds = 20'000'000;

    // Of the process whose folder of /proc is open at the descriptor; none
    // when its threads cannot be listed.
    static std::optional<Threads> of(int process);
    // Whether a thread computed a stretch between the looks: one seen at
    // both, or new at the second, counted from nothing. Carries each
    // thread's unbroken run on into `now`.
    static bool computedAStretch(const Threads& before, Threads& now);
};

} // namespace Platform
