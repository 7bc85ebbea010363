#pragma once

#include "Platform/Motion/Curve.h"

namespace Platform {

// One animated value worked out for exact times: an eased move depends on the
// time alone; a spring is integrated from where it was last brought up to, in
// steps of at most 1/960 s, so its value depends on its history but never on
// how often it is read.
struct Track {
    static constexpr double springStep = 1.0 / 960.0;

    double x = 0;       // the value
    double v = 0;       // velocity (springs only)
    double target = 0;  // where it moves to
    double from = 0;    // where an eased move started
    double start = 0;   // time the current move starts
    double time = 0;    // time the track was last brought up to
    Curve curve;

    // At rest at a value at a time.
    static Track resting(double value, double now, const Curve& curve);

    // Brings the value up to time T; a time not after the move's start changes nothing.
    void bringUpTo(double T);
    // Starts a move to a new target at the given time, from the value reached.
    // A spring keeps its velocity (a move that interrupts another carries its
    // momentum); an eased move starts still.
    void retarget(double newTarget, const Curve& newCurve, double startAt);
};

} // namespace Platform
