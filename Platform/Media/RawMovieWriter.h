#pragma once

#include "Platform/Media/RawMovieSpec.h"

#include <QImage>
#include <QString>

#include <memory>

namespace Platform {

// Writes a movie (or a sound file) from pictures and samples the caller makes.
// The container follows the file's extension (.mov, .mp4, .mkv, .wav, .m4a).
// A writer dropped before finish() removes its file.
class RawMovieWriter {
public:
    ~RawMovieWriter();
    RawMovieWriter(const RawMovieWriter&) = delete;
    RawMovieWriter& operator=(const RawMovieWriter&) = delete;

    // None when the file or an encoder cannot be set up; `error` says why.
    static std::unique_ptr<RawMovieWriter> create(const QString& path, const RawMovieSpec& spec, QString* error = nullptr);

    // One picture shown from `time` (in 1/timeScale s) until the next one.
    // Times must grow. The picture is scaled to the movie's size if it differs.
    bool addFrame(const QImage& picture, qint64 time);
    // Interleaved samples in -1...1, `frames` of them per channel, following the previous ones.
    bool addSound(const float* samples, int frames);
    // Flushes the encoders and closes the file.
    bool finish(QString* error = nullptr);

    QString lastError() const;

private:
    struct State;
    explicit RawMovieWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace Platform
