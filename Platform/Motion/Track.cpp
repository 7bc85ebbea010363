#include "Platform/Motion/Track.h"

#include "Platform/Motion/Easing.h"
#include "Platform/Motion/Spring.h"

#include <algorithm>

namespace Platform {

Track Track::resting(double value, double now, const Curve& curve)
{
    Track track;
    track.x = value;
    track.target = value;
    track.from = value;
    track.start = now;
    track.time = now;
    track.curve = curve;
    return track;
}

void Track::bringUpTo(double T)
{
    if (T > start) {
        if (curve.isSpring()) {
            Spring spring;
            spring.x = x;
            spring.v = v;
            spring.target = target;
            spring.tune(curve.seconds, curve.damping);
            double t = std::max(start, time);
            // Each step is worked out afresh, so the last one lands exactly on T.
            while (t < T) {
                double dt = springStep;
                if (T - t <= springStep) {
                    dt = T - t;
                    t = T;
                } else {
                    t += dt;
                }
                spring.accelerate(dt);
            }
            x = spring.x;
            v = spring.v;
        } else {
            double p = (T - start) / curve.seconds;
            if (!(p > 0.0))
                p = 0.0;  // also when not a number
            else if (p >= 1.0)
                p = 1.0;
            else
                p = curve.kind == Curve::Kind::ease ? Easing::ease(p) : Easing::easeInOut(p);
            x = from + (target - from) * p;
        }
    }
    time = std::max(time, T);
}

void Track::retarget(double newTarget, const Curve& newCurve, double startAt)
{
    target = newTarget;
    from = x;
    start = startAt;
    curve = newCurve;
    if (!curve.isSpring())
        v = 0;
}

} // namespace Platform
