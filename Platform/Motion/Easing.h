#pragma once

namespace Platform {

// Cubic Bezier easing from (0, 0) to (1, 1), solved by a fixed number of
// bisection steps with no tolerance test, so it gives the same answer on
// every run and every machine.
struct Easing {
    static double bezier(double t, double x1, double y1, double x2, double y2);
    // Control points (0, 0) and (0.58, 1).
    static double ease(double t) { return bezier(t, 0.0, 0.0, 0.58, 1.0); }
    // Control points (0.42, 0) and (0.58, 1).
    static double easeInOut(double t) { return bezier(t, 0.42, 0.0, 0.58, 1.0); }
};

} // namespace Platform
