/*
 * Writes one movie with uneven frame times and passes the loaded clip through both exporters, then
 * compares each result's length with the clip's. A step that cannot deliver its file or data ends
 * the group with its failure, since what follows depends on it. Wrong measurements are recorded as
 * failed checks and the group goes on.
 */
#include "Loopra/SelfTest/VariableRateChecks.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/GifReadBack.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>

#include <cmath>

namespace Loopra::SelfTest {

std::optional<VideoFailure> checkVariableFrameRate(CheckRecorder& checks, const QString& folder)
{
    const QDir dir(folder);
    const QString moviePath = dir.filePath(QStringLiteral("uneven.mov"));
    if (auto failure = makeMovie(MovieSpec::unevenRate(), moviePath))
        return failure;
    const auto clip = Clip::load(QUrl::fromLocalFile(moviePath));
    if (!clip)
        return clip.failure();
    checks.note(QString::asprintf("uneven test video: %.3f s, average %.1f fps, shortest frame 1/%.0f s", clip->duration,
                                  clip->frameRate, 1 / clip->frameDuration));
    // The tolerance accepts about 0.0137 to 0.0197 s, so a gap of 1/50 s or 1/30 s would fail.
    checks.check(QStringLiteral("variable-rate video: the shortest frame gap (1/60 s) is found"),
                 std::abs(clip->frameDuration - 1.0 / 60) <= 0.003, ToolKit::ValueText::of(clip->frameDuration));

    // The crop is in fractions of the picture, so the unit square means all of it.
    const Selection whole{0, clip->duration, QRectF(0, 0, 1, 1)};
    GIFSettings gifSettings;
    gifSettings.fps = 20;
    gifSettings.width = 240;
    const QString gifPath = dir.filePath(QStringLiteral("uneven.gif"));
    const auto gifResult = GIFExport::exportGIF(*clip, whole, gifSettings, QUrl::fromLocalFile(gifPath), {}, checks.cancelFlag());
    if (!gifResult)
        return gifResult.failure();
    const auto bytes = readWhole(gifPath);
    if (!bytes)
        return bytes.failure();
    if (const auto gif = decodeGIF(*bytes)) {
        // The length is the sum of the stored delays, so it does not depend on how many frames
        // were stored. At 20 fps, the 40 frames asked for stand for 2 s, and 0.06 s is little more
        // than one frame of 0.05 s.
        const double length = totalOf(gif->delays);
        checks.check(QStringLiteral("variable-rate video → GIF keeps its length"),
                     std::abs(length - clip->duration) <= 0.06 && gifResult->frames == 40,
                     QString::asprintf("%.2f s, %d frames asked, %d stored", length, gifResult->frames,
                                       gifResult->storedFrames));
    } else {
        checks.check(QStringLiteral("variable-rate GIF decodes"), false);
    }

    const QString mp4Path = dir.filePath(QStringLiteral("uneven.mp4"));
    if (const auto made = MP4Export::exportFile(*clip, whole, MP4Settings(), QUrl::fromLocalFile(mp4Path), {}, checks.cancelFlag()); !made)
        return made.failure();
    const auto movie = inspect(QUrl::fromLocalFile(mp4Path));
    if (!movie)
        return movie.failure();
    // The frame count has a lower bound as well, because a file with a handful of long frames
    // could have the right length too.
    checks.check(QStringLiteral("variable-rate video → MP4 keeps its length and plays"),
                 std::abs(movie->duration - clip->duration) <= 0.08 && movie->playable && movie->frames > 20,
                 QString::asprintf("%.3f s, %lld frames", movie->duration, movie->frames));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
