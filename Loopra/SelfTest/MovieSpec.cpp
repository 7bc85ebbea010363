/*
 * Builds the descriptions of the test movies and answers the timing questions that follow from
 * one. A fixture starts from the defaults, or from another fixture, and sets just what differs.
 * frameTimes gives the starts of the frames, and pictureTime turns such a start into the moment to
 * draw, so a still stretch keeps its frame count while its picture stands.
 */
#include "Loopra/SelfTest/MovieSpec.h"

#include <cmath>

namespace Loopra::SelfTest {

MovieSpec MovieSpec::clip()
{
    MovieSpec spec;
    // At 30 frames a second this covers frames 30 to 59, the last at 1.967 s; frame 60, at 2.0 s,
    // shows its own moment again.
    spec.still = std::pair(1.0, 1.97);
    spec.sound = true;
    return spec;
}

MovieSpec MovieSpec::drift()
{
    MovieSpec spec;
    spec.drifts = true;
    return spec;
}

MovieSpec MovieSpec::busy()
{
    MovieSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.grain = 28;
    spec.drifts = true;
    spec.sound = true;
    spec.bitRate = 24'000'000;
    return spec;
}

MovieSpec MovieSpec::speckled()
{
    MovieSpec spec;
    spec.duration = 2;
    spec.speckle = 4;
    spec.sound = true;
    spec.bitRate = 20'000'000;
    return spec;
}

MovieSpec MovieSpec::portrait()
{
    MovieSpec spec;
    spec.width = 480;
    spec.height = 270;
    spec.duration = 1;
    spec.rotated = true;
    return spec;
}

MovieSpec MovieSpec::unevenRate()
{
    MovieSpec spec;
    spec.width = 480;
    spec.height = 270;
    spec.duration = 2;
    spec.sound = true;
    spec.uneven = true;
    return spec;
}

MovieSpec MovieSpec::sample()
{
    MovieSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.duration = 8;
    spec.sound = true;
    return spec;
}

MovieSpec MovieSpec::grainySample()
{
    // Its GIF at full size and 30 frames a second measures about 20 MB, twice
    // GitHub's 10 MB limit, where the clean sample's is about 1 MB.
    MovieSpec spec = sample();
    spec.grain = 8;
    return spec;
}

MovieSpec MovieSpec::screenRecording()
{
    MovieSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.duration = 4;
    spec.speckle = 4;
    spec.grain = 60;
    spec.sound = true;
    spec.bitRate = 60'000'000;
    return spec;
}

MovieSpec MovieSpec::silent() { return MovieSpec(); }

QList<double> MovieSpec::frameTimes() const
{
    QList<double> times;
    if (!uneven) {
        const auto count = static_cast<qsizetype>(std::round(duration * fps));
        for (qsizetype i = 0; i < count; ++i)
            times.append(static_cast<double>(i) / fps);
        return times;
    }
    // The cycle's mean is 22.5 frames a second; its shortest gap 1/60 s.
    static const double gaps[] = {1.0 / 60, 0.05, 1.0 / 30, 1.0 / 12, 1.0 / 60, 1.0 / 15};
    double time = 0;
    // The first gap used is gaps[1], so the times run 0, 0.05, 0.083, 0.167 and so on, 45 frames
    // in 2 s. The 0.0001 s of slack keeps a sum that rounding leaves a hair under the duration
    // from adding a frame at the very end.
    for (qsizetype i = 0; time < duration - 0.0001; ++i) {
        times.append(time);
        time += gaps[(i + 1) % 6];
    }
    return times;
}

double MovieSpec::pictureTime(double time) const
{
    if (still && time >= still->first && time <= still->second)
        return still->first;
    return time;
}

qint64 MovieSpec::soundFrames() const { return sound ? static_cast<qint64>(std::trunc(duration * 44100)) : 0; }

} // namespace Loopra::SelfTest
