/*
 * Exports test movies to MP4 and judges the results by reading the written files back. The busy
 * movie is made first and serves nearly all the steps; its 'Best' export shows that a 1 MB limit
 * has something to squeeze, and is the measure for the estimate. Settings and a selection go
 * through exportAndInspect, which pairs the engine's own report with the facts on disk. A failed
 * check goes to the recorder and the run carries on, whereas a movie that cannot be made, exported
 * or estimated ends the run with that failure.
 */
#include "Loopra/SelfTest/Mp4ExportChecks.h"

#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/ProgressProbe.h"
#include "Loopra/SelfTest/ShrinkChecks.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>

#include <cmath>

namespace Loopra::SelfTest {
namespace {

MP4Settings settingsOf(MP4Settings::Codec codec, MP4Settings::Mode mode, MP4Settings::Quality quality,
                       qint64 megabytes, double speed, bool removeAudio)
{
    MP4Settings settings;
    settings.codec = codec;
    settings.mode = mode;
    settings.quality = quality;
    settings.fitMegabytes = megabytes;
    settings.speed = speed;
    settings.removeAudio = removeAudio;
    return settings;
}

// Zero counts as even, so the checks that use this also ask for a playable file or a width near
// 301.
bool even(qint64 side) { return side % 2 == 0; }
qint64 widthOf(const Movie& movie) { return static_cast<qint64>(movie.size.width()); }
qint64 heightOf(const Movie& movie) { return static_cast<qint64>(movie.size.height()); }

// What the engine says it wrote beside what the file holds, kept apart so that one can be checked
// against the other.
struct Made {
    MP4Result result;
    Movie movie;
};

// A failed export returns before the file is looked at, so leftovers at the path are not taken for
// a result. The cancel flag travels as a pointer, so a cancel set during the export can still be
// seen.
VideoResult<Made> exportAndInspect(const std::atomic_bool* cancel, const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                   const QString& path, const MP4Export::Progress& progress = {})
{
    const auto result = MP4Export::exportFile(clip, selection, settings, QUrl::fromLocalFile(path), progress, cancel);
    if (!result)
        return result.failure();
    const auto movie = inspect(QUrl::fromLocalFile(path));
    if (!movie)
        return movie.failure();
    return Made{*result, *movie};
}

// The clip is loaded from the finished file, so its duration, sound and size are those of the
// encoded movie rather than the spec's.
VideoResult<Clip> written(const MovieSpec& spec, const QString& path)
{
    if (auto failure = makeMovie(spec, path))
        return *failure;
    return Clip::load(QUrl::fromLocalFile(path));
}

} // namespace

std::optional<VideoFailure> checkMP4Exports(CheckRecorder& checks, const QString& folder)
{
    using C = MP4Settings::Codec;
    using M = MP4Settings::Mode;
    using Q = MP4Settings::Quality;
    const QDir dir(folder);
    const auto busy = written(MovieSpec::busy(), dir.filePath(QStringLiteral("busy.mov")));
    if (!busy)
        return busy.failure();
    checks.note(QStringLiteral("busy 720p test video: %1 bytes").arg(busy->fileSize));

    // Selections are in seconds of the source and the crop in fractions of the picture, so this
    // takes in all of both.
    const Selection whole{0, busy->duration, QRectF(0, 0, 1, 1)};
    const MP4Settings bestSettings = settingsOf(C::h264, M::quality, Q::best, 10, 1, false);
    const auto best = exportAndInspect(checks.cancelFlag(), *busy, whole, bestSettings, dir.filePath(QStringLiteral("best.mp4")));
    if (!best)
        return best.failure();
    const Movie& bestMovie = best->movie;
    checks.note(QString::asprintf("MP4 'Best' 1280×720 H.264, 3 s: %lld bytes (%.2f MB)", bestMovie.bytes,
                                  bestMovie.bytes / 1e6));
    // The source has 90 frames, 3 s at 30 a second, so more than 87 lets two go missing; 0.08 s is
    // a little over two frame lengths.
    checks.check(QStringLiteral("'Best' MP4 plays: 1280×720, 3 s, H.264, with sound"),
                 bestMovie.playable && bestMovie.size == QSizeF(1280, 720) && std::abs(bestMovie.duration - 3) <= 0.08
                     && bestMovie.codec == QStringLiteral("avc1") && bestMovie.hasAudio && bestMovie.frames > 87,
                 QString::asprintf("%.0f×%.0f, %.3f s, ", bestMovie.size.width(), bestMovie.size.height(), bestMovie.duration)
                     + bestMovie.codec + QStringLiteral(", %1 frames").arg(bestMovie.frames));
    checks.check(QStringLiteral("reported size matches the file"), best->result.bytes == bestMovie.bytes);

    const MP4Settings fitSettings = settingsOf(C::h264, M::fit, Q::good, 1, 1, false);
    // The callback holds the probe by reference, so the probe has to outlive the export; it is
    // questioned further down.
    ProgressProbe probe;
    const auto fit = exportAndInspect(checks.cancelFlag(), *busy, whole, fitSettings, dir.filePath(QStringLiteral("fit.mp4")),
                                      [&probe](double fraction) { probe.note(fraction); });
    if (!fit)
        return fit.failure();
    const Movie& fitMovie = fit->movie;
    checks.note(QString::asprintf("MP4 'fit under 1 MB': %lld bytes (%.2f MB) in %lld pass(es), %.0f×%.0f", fitMovie.bytes,
                                  fitMovie.bytes / 1e6, fit->result.passes, fitMovie.size.width(), fitMovie.size.height()));
    // Without this the fit checks would prove little: a 'Best' file already under 1,000,000 bytes
    // would meet the limit with no effort.
    checks.check(QStringLiteral("the size limit is what's holding it down ('Best' is over 1 MB)"),
                 bestMovie.bytes > 1'000'000);

    if (auto failure = checkShrinkJob(checks, folder, *busy))
        return failure;

    // A megabyte here is 1,000,000 bytes, not 1,048,576, and the lower bound of 1 turns away an
    // empty file.
    checks.check(QStringLiteral("fit under 1 MB: the file is under 1,000,000 bytes"),
                 fitMovie.bytes >= 1 && fitMovie.bytes <= 1'000'000, QStringLiteral("%1 bytes").arg(fitMovie.bytes));
    checks.check(QStringLiteral("fit under 1 MB: it doesn't waste the allowance"), fitMovie.bytes > 500'000,
                 QStringLiteral("%1 bytes").arg(fitMovie.bytes));
    checks.check(QStringLiteral("fit under 1 MB: plays, 3 s, with sound, even dimensions"),
                 fitMovie.playable && std::abs(fitMovie.duration - 3) <= 0.08 && fitMovie.frames > 87 && fitMovie.hasAudio
                     && even(widthOf(fitMovie)) && even(heightOf(fitMovie)));
    checks.check(QStringLiteral("progress runs from 0 to 1 without going back"), probe.ranToTheEnd());

    const auto bestEstimate = MP4Export::estimate(*busy, whole, bestSettings);
    if (!bestEstimate)
        return bestEstimate.failure();
    // An estimate of 1,200,000 for a file of 1,000,000 gives 0.2 and passes; 750,000 gives -0.25
    // and fails, the bound being strict. The floor of 1 avoids dividing by zero for an empty file.
    const double off = double(*bestEstimate) / double(std::max<qint64>(bestMovie.bytes, 1)) - 1;
    checks.note(QString::asprintf("busy video at 'Best': estimated %lld bytes (%+.0f%%)", *bestEstimate, off * 100));
    checks.check(QStringLiteral("busy video: the MP4 estimate is within 25%"), std::abs(off) < 0.25);
    const auto fitEstimate = MP4Export::estimate(*busy, whole, fitSettings);
    if (!fitEstimate)
        return fitEstimate.failure();
    // The estimate has to fall in the same window as the real file: over half the allowance and at
    // most all of it.
    checks.check(QStringLiteral("fit under 1 MB: the estimate never promises more than the limit"),
                 *fitEstimate >= 500'001 && *fitEstimate <= 1'000'000, QStringLiteral("%1 bytes").arg(*fitEstimate));

    const auto speckle = written(MovieSpec::speckled(), dir.filePath(QStringLiteral("speckle.mov")));
    if (!speckle)
        return speckle.failure();
    // Reusing fitSettings puts the same limit on a picture of random 4-pixel blocks, which leaves
    // an encoder little to save. Evenness is checked again because a shrunken picture has new
    // dimensions.
    const auto fitted = exportAndInspect(checks.cancelFlag(), *speckle, Selection{0, 2.0, QRectF(0, 0, 1, 1)}, fitSettings,
                                         dir.filePath(QStringLiteral("speckle.mp4")));
    if (!fitted)
        return fitted.failure();
    const Movie& speckled = fitted->movie;
    checks.note(QString::asprintf("speckle video (%lld bytes as recorded) fitted under 1 MB: %lld bytes in %lld pass(es), %.0f×%.0f",
                                  speckle->fileSize, speckled.bytes, fitted->result.passes, speckled.size.width(),
                                  speckled.size.height()));
    checks.check(QStringLiteral("incompressible video still ends up under the limit (by shrinking the picture)"),
                 speckled.bytes >= 1 && speckled.bytes <= 1'000'000 && speckled.playable && even(widthOf(speckled))
                     && even(heightOf(speckled)) && std::abs(speckled.duration - 2) <= 0.08,
                 QStringLiteral("%1 bytes").arg(speckled.bytes));

    // These fractions give odd sides: 0.23515625 × 1280 is 301 and 0.279166… × 720 is 201. The
    // crop itself has to stay 301×201, while the planned width may be 300 or 302.
    const Selection oddCrop{0.5, 2.0, QRectF(0.1, 0.1, 0.23515625, 0.2791666666666667)};
    const MP4Settings chat = settingsOf(C::hevc, M::quality, Q::small, 10, 1, true);
    // Planned with the same clip, crop and settings as the export below, so the file's dimensions
    // can be held against the plan's.
    const MP4Plan plan = MP4Export::plan(*busy, oddCrop, chat, busy->hasAudio);
    checks.check(QStringLiteral("a 301×201 crop is planned as an even size"),
                 plan.crop.size() == QSizeF(301, 201) && even(plan.width) && even(plan.height) && std::abs(plan.width - 301) <= 1,
                 ToolKit::ValueText::of(plan.crop.size()) + QStringLiteral(" → %1×%2").arg(plan.width).arg(plan.height));
    const auto odd = exportAndInspect(checks.cancelFlag(), *busy, oddCrop, chat, dir.filePath(QStringLiteral("odd.mp4")));
    if (!odd)
        return odd.failure();
    const Movie& oddMovie = odd->movie;
    checks.note(QStringLiteral("MP4 'Small for chat' HEVC, 1.5 s, %1×%2, no sound: %3 bytes")
                    .arg(widthOf(oddMovie)).arg(heightOf(oddMovie)).arg(oddMovie.bytes));
    checks.check(QStringLiteral("trimmed 0.5–2.0 s: the MP4 lasts 1.5 s"), std::abs(oddMovie.duration - 1.5) <= 0.08,
                 QString::asprintf("%.3f s", oddMovie.duration));
    // 1.5 s at 30 frames a second is 45 frames, so more than 42 again lets two go missing.
    checks.check(QStringLiteral("cropped MP4 has even dimensions and plays"),
                 oddMovie.playable && widthOf(oddMovie) == plan.width && heightOf(oddMovie) == plan.height && oddMovie.frames > 42,
                 ToolKit::ValueText::of(oddMovie.size) + QStringLiteral(", %1 frames").arg(oddMovie.frames));
    checks.check(QStringLiteral("HEVC was used"), oddMovie.codec == QStringLiteral("hvc1"), oddMovie.codec);
    checks.check(QStringLiteral("'Remove audio' leaves no sound track"), !oddMovie.hasAudio);

    const auto fast = exportAndInspect(checks.cancelFlag(), *busy, whole, settingsOf(C::h264, M::quality, Q::small, 10, 2, false),
                                       dir.filePath(QStringLiteral("fast.mp4")));
    if (!fast)
        return fast.failure();
    checks.note(QStringLiteral("MP4 'Small for chat' H.264 at 2×, 1.5 s: %1 bytes").arg(fast->movie.bytes));
    // Speed divides the length: 3 s at 2× is 1.5 s, and the selection below turns 1 s of source
    // into 2 s at 0.5×.
    checks.check(QStringLiteral("2× speed halves the length, sound included"),
                 std::abs(fast->movie.duration - 1.5) <= 0.08 && fast->movie.hasAudio && fast->movie.playable,
                 QString::asprintf("%.3f s", fast->movie.duration));
    const auto slow = exportAndInspect(checks.cancelFlag(), *busy, Selection{1.0, 2.0, QRectF(0, 0, 1, 1)},
                                       settingsOf(C::h264, M::quality, Q::small, 10, 0.5, false),
                                       dir.filePath(QStringLiteral("slow.mp4")));
    if (!slow)
        return slow.failure();
    checks.check(QStringLiteral("0.5× speed doubles the length"),
                 slow->movie.playable && std::abs(slow->movie.duration - 2) <= 0.08,
                 QString::asprintf("%.3f s", slow->movie.duration));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
