/*
 * Probes a file for its stored properties, then counts its pictures in a second read, filling a
 * Movie whose defaults stand for whatever was not found.
 */
#include "Loopra/SelfTest/MovieInspection.h"

#include "Loopra/Video/Clip.h"

#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/VideoFrameCount.h"

namespace Loopra::SelfTest {

VideoResult<Movie> inspect(const QUrl& file)
{
    QString error;
    const auto facts = Platform::MediaProbe::read(file.toLocalFile(), &error);
    if (!facts)
        return ClipError::encoder(QStringLiteral("%1 could not be read: %2").arg(file.fileName(), error));
    Movie movie;
    movie.duration = facts->duration;
    movie.hasAudio = facts->hasAudio;
    movie.bytes = Clip::byteSize(file);
    if (!facts->hasVideo)
        return movie;
    movie.size = QSizeF(facts->naturalSize);
    movie.transform = facts->transform;
    movie.codec = facts->videoCodecTag;
    // A failed count is not an error: frames stays 0 and playable false, so it is up to the caller
    // to check them.
    if (const auto frames = Platform::VideoFrameCount::count(file.toLocalFile())) {
        movie.frames = *frames;
        movie.playable = *frames > 0;
    }
    return movie;
}

} // namespace Loopra::SelfTest
