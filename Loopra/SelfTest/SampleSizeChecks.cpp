/*
 * Makes the sample movie, exports it once as a GIF and once as an MP4 at the default settings, and
 * compares each file's size with the estimate for it. A single clock is restarted between the
 * steps, so each time covers its own step; the times are only noted, never checked. The names in
 * the temporary folder are listed before the first export and again after the last estimate, and
 * what was added in between counts as left behind.
 */
#include "Loopra/SelfTest/SampleSizeChecks.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QElapsedTimer>

#include <cmath>

namespace Loopra::SelfTest {

// A returned failure ends the group on the spot, so the steps after it, the search for leftover
// files included, are not reached.
std::optional<VideoFailure> checkSampleSizes(CheckRecorder& checks, const QString& folder)
{
    const QDir dir(folder);
    const QString moviePath = dir.filePath(QStringLiteral("sample.mov"));
    if (auto failure = makeMovie(MovieSpec::sample(), moviePath))
        return failure;
    const auto clip = Clip::load(QUrl::fromLocalFile(moviePath));
    if (!clip)
        return clip.failure();
    const Selection whole{0, clip->duration, QRectF(0, 0, 1, 1)};
    // The engine measures its MP4 estimate with files in the shared temporary
    // folder; only names this group's steps add there count against it.
    const QString measurePrefix = QStringLiteral("Loopra-measure-");
    // Listed before anything is exported or estimated, so files that were already there aren't
    // counted.
    const QStringList measuringBefore = namesStartingWith(QDir::tempPath(), measurePrefix);

    QElapsedTimer clock;
    clock.start();
    const GIFSettings gifSettings;
    const auto gif = GIFExport::exportGIF(*clip, whole, gifSettings, QUrl::fromLocalFile(dir.filePath(QStringLiteral("sample.gif"))), {},
                                          checks.cancelFlag());
    if (!gif)
        return gif.failure();
    // Restarting hands back the milliseconds so far and begins again from zero, so this line ends
    // the export's time and starts the estimate's.
    const double gifSeconds = clock.restart() / 1000.0;
    // The estimate takes its options one by one. They have to describe the same GIF as the default
    // settings used above, so a changed default must be followed here or two different GIFs are
    // compared.
    const auto gifEstimate = GIFExport::estimate(*clip, whole, 15, 640, GIFSettings::Quality::good, true, 1);
    if (!gifEstimate)
        return gifEstimate.failure();
    const double gifEstimateSeconds = clock.restart() / 1000.0;
    const qint64 e = gifEstimate->bytes;
    checks.note(QString::asprintf("8 s 720p sample (%lld bytes) → GIF at the default settings (640×360, 15 fps, Good, "
                                  "dithered): %lld bytes (%.0f KB), %d of %d frames stored, in %.2f s",
                                  clip->fileSize, gif->bytes, gif->bytes / 1000.0, gif->storedFrames, gif->frames, gifSeconds));
    // An estimate of 1,200 bytes for a file of 1,000 reads +20%. Taking at least 1 as the size
    // keeps an empty file from causing a division by zero.
    checks.note(QString::asprintf("its estimate: %lld bytes (%+.0f%%), worked out in %.2f s", e,
                                  (double(e) / double(std::max<qint64>(gif->bytes, 1)) - 1) * 100, gifEstimateSeconds));
    // Eight seconds at 15 fps make the 120 frames. GIF delays are counted in hundredths of a
    // second, and the tolerance is just over one of them. For a file of 1,000 bytes the estimate
    // must lie between 501 and 1,999, as both limits are excluded.
    checks.check(QStringLiteral("default GIF of the sample: 640×360, 120 frames, 8.00 s, estimate within a factor of two"),
                 gif->width == 640 && gif->height == 360 && gif->frames == 120 && std::abs(gif->duration - 8) <= 0.011
                     && gif->bytes / 2 < e && e < 2 * gif->bytes);

    const MP4Settings mp4Settings;
    const QString mp4Path = dir.filePath(QStringLiteral("sample.mp4"));
    // Drops the time spent on the GIF's notes and check, so it isn't counted towards the MP4
    // export.
    clock.restart();
    const auto mp4 = MP4Export::exportFile(*clip, whole, mp4Settings, QUrl::fromLocalFile(mp4Path), {}, checks.cancelFlag());
    if (!mp4)
        return mp4.failure();
    const double mp4Seconds = clock.restart() / 1000.0;
    const auto mp4Estimate = MP4Export::estimate(*clip, whole, mp4Settings);
    if (!mp4Estimate)
        return mp4Estimate.failure();
    const double mp4EstimateSeconds = clock.elapsed() / 1000.0;
    const qint64 f = *mp4Estimate;
    // The plan is worked out again only for its bit rates; a negative duration would be taken as
    // 0.
    const MP4Plan plan = MP4Export::plan(*clip, Selection{0, std::max(0.0, clip->duration), QRectF(0, 0, 1, 1)},
                                         mp4Settings, clip->hasAudio);
    // Bits to bytes (times 0.125), one percent on top and 2,000 bytes more: 8 seconds at 1,000,000
    // b/s come to about 1,012,000 bytes. The figure goes into the note for comparison and decides
    // no check.
    const qint64 bound = static_cast<qint64>(plan.duration * double(plan.videoBitRate + plan.audioBitRate) * 0.125 * 1.01) + 2000;
    checks.note(QString::asprintf("8 s 720p sample → MP4 at the default settings (H.264, Good): %lld bytes (%.0f KB) in "
                                  "%.2f s; estimated %lld (%+.0f%%) in %.2f s; the bit rate alone would allow %lld",
                                  mp4->bytes, mp4->bytes / 1000.0, mp4Seconds, f,
                                  (double(f) / double(std::max<qint64>(mp4->bytes, 1)) - 1) * 100, mp4EstimateSeconds, bound));
    const auto movie = inspect(QUrl::fromLocalFile(mp4Path));
    if (!movie)
        return movie.failure();
    checks.check(QStringLiteral("default MP4 of the sample plays: 1280×720, 8 s, with sound"),
                 movie->playable && movie->size == QSizeF(1280, 720) && std::abs(movie->duration - 8) <= 0.08 && movie->hasAudio);
    checks.check(QStringLiteral("the MP4 size estimate is within a factor of two"), mp4->bytes / 2 < f && f < 2 * mp4->bytes);

    // Has to come after both estimates, since each may add files under the prefix until then.
    const QStringList left = leftBehind(measuringBefore, namesStartingWith(QDir::tempPath(), measurePrefix));
    checks.check(QStringLiteral("estimating leaves no file behind"), left.isEmpty(),
                 left.isEmpty() ? QString() : ToolKit::ValueText::of(left));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
