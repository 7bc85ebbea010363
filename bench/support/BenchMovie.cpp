/*
 * Encodes a drawn movie entirely inside the constructor, so the object is either ready or has
 * reported its failure by the time it exists. The writer gets each picture before the sound of the
 * same frame, and leaving early keeps ready false.
 */
#include "bench/support/BenchMovie.h"

#include "Platform/Media/RawMovieWriter.h"

#include <cstdio>

BenchMovie::BenchMovie(const QString& name, const Platform::RawMovieSpec& format, int frames, const Draw& draw,
                       const Sound& sound)
    : path(folder.filePath(name))
{
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, format, &error);
    if (!writer) {
        std::fprintf(stderr, "cannot write the movie: %s\n", qPrintable(error));
        return;
    }
    // Not cleared before or between frames, so draw has to paint the whole picture.
    QImage picture(format.width, format.height, QImage::Format_RGBX8888);
    const bool withSound = format.sampleRate > 0 && sound;
    // A whole number: 48000 Hz at 30 frames a second gives 1600, or 3200 floats in stereo.
    const int samplesPerFrame = withSound ? format.sampleRate / format.frameRate : 0;
    std::vector<float> samples(static_cast<size_t>(samplesPerFrame) * static_cast<size_t>(format.channels));
    for (int i = 0; i < frames; ++i) {
        draw(i, picture);
        bool written = writer->addFrame(picture, i);
        if (written && withSound) {
            sound(i, samples);
            written = writer->addSound(samples.data(), samplesPerFrame);
        }
        if (!written) {
            std::fprintf(stderr, "cannot write the movie: %s\n", qPrintable(writer->lastError()));
            return;
        }
    }
    ready = writer->finish(&error);
    if (!ready)
        std::fprintf(stderr, "cannot finish the movie: %s\n", qPrintable(error));
}
