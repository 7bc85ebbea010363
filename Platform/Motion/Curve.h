#pragma once

namespace Platform {

// How a track moves to a new target: a spring (response in seconds and a
// damping ratio), or an eased move over a duration.
struct Curve {
    enum class Kind { spring, ease, easeInOut };

    Kind kind = Kind::spring;
    double seconds = 0.3;  // the spring's response, or the eased move's duration
    double damping = 1.0;  // springs only

    static Curve spring(double response, double damping) { return {Kind::spring, response, damping}; }
    static Curve ease(double duration) { return {Kind::ease, duration, 0.0}; }
    static Curve easeInOut(double duration) { return {Kind::easeInOut, duration, 0.0}; }

    bool isSpring() const { return kind == Kind::spring; }

    friend bool operator==(const Curve&, const Curve&) = default;
};

} // namespace Platform
