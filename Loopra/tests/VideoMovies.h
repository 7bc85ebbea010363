#pragma once

#include "TestSupport/ChildRun.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

// Small movies drawn by the tests themselves and encoded with FFmpeg's
// libraries. Each picture shows a red square at the stored top-left corner (to
// see turns), a block in the centre whose colour spells the frame's number,
// and a white bar moving along the bottom.
namespace VideoMovies {

// A test suite with a scratch folder of its own, made before its first test
// and removed after its last; one folder per suite class, which a child
// copy started by runInChild shares.
template <typename Self>
class Suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new TestSupport::CaseFolder(); }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static inline TestSupport::CaseFolder* folder = nullptr;
};

struct Recipe {
    int width = 160;
    int height = 120;
    double seconds = 1.0;
    int fps = 30;
    bool variableRate = false;  // frames alternate between 1/30 s and 1/10 s
    bool noise = false;         // every pixel random: hard to compress
    std::optional<QTransform> transform;
    bool tone = false;          // a 440 Hz stereo tone
    double toneStart = 0;       // seconds of nothing before the tone
    double toneSeconds = -1;    // length of the tone; below 0: as long as the movie
};

// Writes the movie; fails the calling test (and returns false) when it cannot.
bool make(const QString& path, const Recipe& recipe);
// A sound-only file (WAV for a .wav path) of a tone.
bool makeTone(const QString& path, double seconds, int sampleRate = 44100, int channels = 2);

// The path of a file made once per test program by `make` (given the path),
// in a folder of the program's own: each test process makes only what it uses.
QString once(const QString& name, const std::function<bool(const QString&)>& make);
QString once(const QString& name, const Recipe& recipe);

// Frame numbers to colours and back, with room for lossy coding.
QColor colourOf(int frame);
int frameOf(const QColor& colour);
// The frame number shown in a picture's centre block.
int frameShown(const QImage& picture);
// The average colour of a small square around a point.
QColor sample(const QImage& picture, QPoint centre, int radius = 3);
// True when the colour is clearly red.
bool isRed(const QColor& colour);

// The times at which the pictures of a variable-rate movie start.
QList<double> variableTimes(double seconds);

} // namespace VideoMovies
