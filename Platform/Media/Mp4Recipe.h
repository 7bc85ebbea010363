#pragma once

#include <QRectF>
#include <QString>

namespace Platform {

// What one MP4 made from a movie looks like: the part of the source, how it
// is turned into pictures of one size and rate, and how it is coded.
struct Mp4Recipe {
    double start = 0;            // seconds on the source's timeline
    double end = 0;
    QRectF crop;                 // pixels of the upright source picture; empty: all of it
    int width = 0;               // output picture, even sides
    int height = 0;
    int fps = 30;                // constant output rate
    qint64 videoBitRate = 0;     // average, bits per second
    bool hevc = false;           // H.265 instead of H.264
    int keyFrameInterval = 0;    // frames between key frames at most; 0: 4 seconds' worth
    QString x264Preset = QStringLiteral("medium");
    qint64 audioBitRate = 0;     // AAC, bits per second; 0: no sound
    double speed = 1.0;          // 0.5...3, sound keeps its pitch
    // Coded on one thread, so the same recipe makes the same bytes run after
    // run (a measure whose figure is shown). With the rate held to the plan,
    // an encoder's threads each plan a picture on what the others have
    // finished so far, and the bytes follow their timing. H.264 also takes
    // x264's code that gives the same bytes on every processor; x265's bytes
    // still differ from one instruction set to the next.
    bool repeatable = false;

    // Output length in seconds.
    double length() const;
    // Number of pictures written: every 1/fps of the output length, started or whole.
    int frameCount() const;
};

} // namespace Platform
