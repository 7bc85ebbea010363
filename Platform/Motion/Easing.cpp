#include "Platform/Motion/Easing.h"

#include <cmath>

namespace Platform {
namespace {

double cubic(double s, double p1, double p2)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s;
}

} // namespace

double Easing::bezier(double t, double x1, double y1, double x2, double y2)
{
    if (std::isnan(t) || t < 0.0)
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;
    if (t == 0.0 || t == 1.0)
        return t;
    double lo = 0.0;
    double hi = 1.0;
    double m = 0.5;
    for (int i = 0; i < 40; ++i) {
        m = (lo + hi) / 2.0;
        if (cubic(m, x1, x2) < t)
            lo = m;
        else
            hi = m;
    }
    return cubic(m, y1, y2);
}

} // namespace Platform
