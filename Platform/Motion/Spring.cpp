#include "Platform/Motion/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform {

double Spring::stiffness(double response)
{
    const double omega = 2.0 * std::numbers::pi / response;
    return omega * omega;
}

double Spring::dampingCoefficient(double response, double ratio) { return 4.0 * std::numbers::pi * ratio / response; }

Spring Spring::resting(double value, double response, double ratio)
{
    Spring spring;
    spring.x = value;
    spring.target = value;
    spring.tune(response, ratio);
    return spring;
}

void Spring::tune(double response, double ratio)
{
    k = stiffness(response);
    c = dampingCoefficient(response, ratio);
}

void Spring::accelerate(double dt)
{
    const double a = -k * (x - target) - c * v;
    v += dt * a;
    x += dt * v;
}

bool Spring::step(double dt)
{
    const double s = dt / 4.0;
    for (int i = 0; i < 4; ++i)
        accelerate(s);
    // The settle bounds scale with the target, so a wide island settles
    // within a point or so while a drop near 0 must come much closer.
    const double m = std::max(std::abs(target), 1.0);
    if (std::abs(x - target) < 0.002 * m && std::abs(v) < 0.01 * m) {
        x = target;
        v = 0;
        return false;
    }
    return true;
}

} // namespace Platform
