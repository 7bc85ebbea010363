#pragma once

#include <QString>
#include <QTransform>

#include <optional>

namespace Platform {

// The shape of a movie made from pictures and samples that the caller draws:
// test clips, a tool's self-check movie, benchmark input.
struct RawMovieSpec {
    // Video; a width of 0 makes a sound-only file.
    int width = 0;
    int height = 0;
    int timeScale = 30;                  // picture times are counted in 1/timeScale s
    int frameRate = 30;                  // the nominal rate told to the encoder
    QString videoEncoder = QStringLiteral("libx264");
    qint64 videoBitRate = 0;             // 0: the encoder's own constant quality
    QString videoPreset = QStringLiteral("ultrafast");  // libx264 only
    int keyFrameInterval = 0;            // at most this many frames apart; 0: one a second
    std::optional<QTransform> transform; // written as the stream's display matrix

    // Sound; a sample rate of 0 makes a silent movie.
    int sampleRate = 0;
    int channels = 0;
    QString audioEncoder = QStringLiteral("aac");
    qint64 audioBitRate = 128000;
    double audioStart = 0;               // seconds before the first sample
};

} // namespace Platform
