#pragma once

#include "Platform/Media/Mp4Recipe.h"

#include <QString>

#include <atomic>
#include <functional>

namespace Platform {

// Makes one MP4 (H.264 or H.265 video, AAC sound, movie header at the front)
// from part of a movie: cut, turned upright, cropped, scaled, retimed to a
// constant rate and sped up or slowed down, sound and pictures together.
class Mp4Writer {
public:
    // Where a pass stopped, in the order the work runs.
    enum class Failure {
        none,
        cannotRead,     // the source could not be opened
        noVideo,        // the source has no video stream
        cannotDecode,   // no decoder for the source's video, or no way to turn it into the output pictures
        cannotEncode,   // the video encoder refused the settings
        cannotStart,    // the output file or its header could not be written
        failed,         // decoding, encoding or writing went wrong on the way
        cannotFinish,   // the file could not be completed
        cancelled,
    };
    struct Outcome {
        Failure failure = Failure::none;
        QString detail;         // FFmpeg's words, for the log
        int systemError = 0;    // the errno of a failed write to the file (a full disk), else 0
        bool hasSound = false;  // the file got a sound track
        int frames = 0;         // pictures written
        bool ok() const { return failure == Failure::none; }
    };

    // Writes `output` (replacing a file there). On any failure the output is
    // removed. `progress` gets the share of the output's length written so
    // far, 0 to 1; `cancel` is looked at before every picture.
    static Outcome write(const QString& source, const Mp4Recipe& recipe, const QString& output,
                         const std::function<void(double)>& progress = {},
                         const std::atomic_bool* cancel = nullptr);
};

} // namespace Platform
