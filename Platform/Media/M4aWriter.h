#pragma once

#include <QString>

#include <atomic>

namespace Platform {

// Writes the sound of a movie or sound file as AAC in an M4A file: mono stays
// mono, more channels become stereo, at 96 kbit/s a channel.
class M4aWriter {
public:
    enum class Failure {
        none,
        noSound,       // the file has no sound that can be decoded
        cannotEncode,  // no AAC encoder, or it refused the sound's shape
        failed,        // reading, encoding or writing went wrong
        cancelled,
    };
    struct Outcome {
        Failure failure = Failure::none;
        QString detail;  // FFmpeg's words, for the log
        int systemError = 0;  // the errno of a failed write to the file (a full disk), else 0
        bool ok() const { return failure == Failure::none; }
    };

    // Writes `output` (replacing a file there); removes it again on any failure.
    static Outcome write(const QString& source, const QString& output, const std::atomic_bool* cancel = nullptr);
};

} // namespace Platform
