/*
 * Draws a described movie frame by frame and encodes it with its test tone. The job runs in a
 * fixed order: clear the path, describe the streams, feed pictures and sound in step, then finish
 * the file. It runs on a detached thread while the caller waits for the outcome up to a limit, and
 * a shared promise is the one link between the two.
 */
#include "Loopra/SelfTest/MovieWriter.h"

#include "Loopra/SelfTest/TestPattern.h"

#include "Platform/Media/RawMovieWriter.h"

#include <QFile>

#include <future>
#include <memory>
#include <thread>

namespace Loopra::SelfTest {
namespace {

// The frame gaps of the fixtures are whole ticks on this clock: 1/60 s is 1000, 1/30 s is 2000 and
// 1/12 s is 5000.
constexpr int kTimeScale = 60000;
constexpr qint64 kSoundChunk = 4410;

VideoFailure testVideoError(const QString& text, const QString& cause = QString())
{
    return ClipError::encoder(QStringLiteral("test video: ") + text + (cause.isEmpty() ? QString() : QStringLiteral(" (") + cause + u')'));
}

std::optional<VideoFailure> write(const MovieSpec& spec, const QString& path)
{
    QFile::remove(path);
    Platform::RawMovieSpec shape;
    shape.width = spec.width;
    shape.height = spec.height;
    shape.timeScale = kTimeScale;
    shape.frameRate = spec.fps;
    shape.videoBitRate = spec.bitRate;
    // The matrix sends (x, y) to (height - y, x). Adding the height keeps the turned picture out
    // of negative coordinates: the top left corner of a 480×270 picture goes to (270, 0).
    if (spec.rotated)
        shape.transform = QTransform(0, 1, -1, 0, spec.height, 0);  // a quarter turn clockwise
    if (spec.sound) {
        shape.sampleRate = 44100;
        shape.channels = 2;
        shape.audioBitRate = 96000;
    }
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, shape, &error);
    if (!writer)
        return testVideoError(QStringLiteral("could not start"), error);

    const QList<double> times = spec.frameTimes();
    const qint64 soundTotal = spec.soundFrames();
    qint64 soundDone = 0;
    QImage picture(spec.width, spec.height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return testVideoError(QStringLiteral("no pixel buffer"));
    for (qsizetype i = 0; i < times.size(); ++i) {
        picture.fill(Qt::black);
        drawPattern(picture, static_cast<int>(i), spec, spec.pictureTime(times[i]));
        if (!writer->addFrame(picture, std::llround(times[i] * kTimeScale)))
            return testVideoError(QStringLiteral("frame %1 was refused").arg(i), writer->lastError());
        // Sound keeps pace with the pictures, a tenth of a second at a time.
        const double reached = i + 1 < times.size() ? times[i + 1] : spec.duration;
        // With frames 1/30 s apart, one chunk lasts for three pictures. The last frame reaches to
        // the duration, so the loop then drains whatever sound is left.
        while (soundDone < soundTotal && double(soundDone) / 44100 < reached) {
            const qint64 count = std::min(kSoundChunk, soundTotal - soundDone);
            const std::vector<std::int16_t> tone = toneBuffer(soundDone, count);
            // Dividing by 32768 maps the 16-bit range onto -1 up to just under 1.
            std::vector<float> samples(tone.size());
            for (size_t s = 0; s < tone.size(); ++s)
                samples[s] = static_cast<float>(tone[s]) / 32768.0f;
            if (!writer->addSound(samples.data(), static_cast<int>(count)))
                return testVideoError(QStringLiteral("sound was refused"), writer->lastError());
            soundDone += count;
        }
    }
    if (!writer->finish(&error))
        return testVideoError(QStringLiteral("not finished"), error);
    return std::nullopt;
}

} // namespace

std::optional<VideoFailure> makeMovie(const MovieSpec& spec, const QString& path, std::chrono::seconds limit)
{
    // The writing runs on a thread of its own that owns everything it touches,
    // so a hung encoder can be left behind when the limit passes.
    auto promise = std::make_shared<std::promise<std::optional<VideoFailure>>>();
    // A future taken from a promise does not block when destroyed, as one from std::async would,
    // so the timeout can return while the writer still runs.
    std::future<std::optional<VideoFailure>> outcome = promise->get_future();
    std::thread([spec, path, promise] { promise->set_value(write(spec, path)); }).detach();
    if (outcome.wait_for(limit) != std::future_status::ready)
        return testVideoError(QStringLiteral("the encoder stopped taking data"));
    return outcome.get();
}

} // namespace Loopra::SelfTest
