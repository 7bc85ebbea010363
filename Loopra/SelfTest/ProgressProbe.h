#pragma once

namespace Loopra::SelfTest {

// Watches the fractions an export reports: remembers the last one and
// whether any went back by more than 0.0001. Read only after the export ends.
struct ProgressProbe {
    double last = 0;
    bool steady = true;

    void note(double fraction)
    {
        if (fraction + 0.0001 < last)
            steady = false;
        last = fraction;
    }

    // Never went back and ended within 0.001 of 1.
    bool ranToTheEnd() const { return steady && last > 1 - 0.001 && last < 1 + 0.001; }
};

} // namespace Loopra::SelfTest
