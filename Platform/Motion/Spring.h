#pragma once

namespace Platform {

// A damped spring of unit mass, given by a response in seconds and a damping
// ratio: stiffness (2π / response)², damping coefficient 4π · ratio / response.
// Stepped by elapsed time with semi-implicit Euler (the new velocity moves the
// position), so any frame rate lands in the same place.
struct Spring {
    double x = 0;       // position
    double v = 0;       // velocity per second
    double target = 0;  // rest position
    double k = 0;       // stiffness
    double c = 0;       // damping coefficient

    static double stiffness(double response);
    static double dampingCoefficient(double response, double ratio);

    // At rest at a value.
    static Spring resting(double value, double response, double ratio);

    // New stiffness and damping; position and velocity are kept.
    void tune(double response, double ratio);
    // One plain step: velocity first, then position.
    void accelerate(double dt);
    // dt in four equal steps; then, when close enough to the target and slow
    // enough, lands on it. Returns whether the spring still moves.
    bool step(double dt);
};

} // namespace Platform
