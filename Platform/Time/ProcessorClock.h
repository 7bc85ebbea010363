#pragma once

namespace Platform {

// Processor time spent on a piece of work. A busy machine stretches the
// wall clock of a computation as its threads wait for a core; the time the
// work itself takes on a core stays about the same, so a speed check holds
// the work to this clock.
class ProcessorClock {
public:
    enum class Scope {
        thread,   // the calling thread's own time: read it on the thread that started it
        process,  // every thread of the process: for work that a pool spreads out
    };

    explicit ProcessorClock(Scope scope);

    void restart();
    // Processor seconds spent since the clock was made or restarted.
    double seconds() const;

    // Whether a bound on processor time is held in this build. Under the
    // sanitizers every instruction costs several times its usual time, so
    // there a figure is shown and not judged.
    static bool judgesTimes();
    // seconds < bound where times are judged; always true where they are not.
    static bool within(double seconds, double bound);

private:
    double now() const;

    Scope m_scope;
    double m_start = 0;
};

} // namespace Platform
