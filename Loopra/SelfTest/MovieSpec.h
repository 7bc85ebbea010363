#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Loopra::SelfTest {

// The description of a test movie the self-test draws and encodes itself: the
// picture's size and length, what makes its frames differ, and its sound.
struct MovieSpec {
    int width = 640;
    int height = 360;
    double duration = 3;
    int fps = 30;
    int speckle = 0;      // side of the random-colour blocks covering the picture; 0: none
    int grain = 0;        // amplitude of the noise added to every pixel; 0: none
    bool drifts = false;  // the backdrop turns once every 3 s
    std::optional<std::pair<double, double>> still;  // frames in [from, to] show the picture of `from`
    bool sound = false;
    bool rotated = false; // stored turned a quarter, to be shown upright
    bool uneven = false;  // frame gaps follow a repeating uneven cycle
    int bitRate = 6'000'000;

    // The fixtures and the names they are written under.
    static MovieSpec clip();             // "clip.mov"
    static MovieSpec drift();            // "drift.mov"
    static MovieSpec busy();             // "busy.mov"
    static MovieSpec speckled();         // "speckle.mov"
    static MovieSpec portrait();         // "portrait.mov"
    static MovieSpec unevenRate();       // "uneven.mov"
    static MovieSpec sample();           // "sample.mov"
    static MovieSpec grainySample();     // the sample with camera grain: every frame differs all over
    static MovieSpec screenRecording();  // "Screen Recording.mov"
    static MovieSpec silent();           // "Silent.mov"

    // When each frame starts, in seconds.
    QList<double> frameTimes() const;
    // The time whose picture the frame at `time` shows (the still stretch holds one).
    double pictureTime(double time) const;
    // Sound frames at 44,100 a second; 0 without sound.
    qint64 soundFrames() const;
};

} // namespace Loopra::SelfTest
