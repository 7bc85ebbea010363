/*
 * Exports GIFs from generated test movies and judges the files by decoding them again. The main
 * function makes and loads a clip, checks the plan, then exports it whole, trimmed at double speed
 * and at half speed; the helper then does a drifting backdrop and a cropped corner. Source frames
 * read at the plan's own times and size serve as the reference for picture quality and as input
 * for a plain GIF writer to compare sizes with. A step that cannot be carried out returns its
 * failure and ends the run, while a wrong result is recorded as a failed check.
 */
#include "Loopra/SelfTest/GifExportChecks.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/FrameDifference.h"
#include "Loopra/SelfTest/GifReadBack.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/ProgressProbe.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/Selection.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace Loopra::SelfTest {
namespace {

using ToolKit::ValueText;

GIFSettings settingsOf(int fps, int width, double speed, int plays, GIFSettings::Quality quality, bool dither)
{
    GIFSettings settings;
    settings.fps = fps;
    settings.width = width;
    settings.speed = speed;
    settings.plays = plays;
    settings.quality = quality;
    settings.dither = dither;
    return settings;
}

// Above half (the remainder dropped) and below double.
bool withinTwice(qint64 estimate, qint64 real) { return estimate > real / 2 && estimate < 2 * real; }

QString size(const DecodedGIF& gif) { return QStringLiteral("%1×%2").arg(gif.width).arg(gif.height); }

// Each decoded frame against the planned frame that starts when it does.
double worstStoredFrame(const DecodedGIF& gif, const GIFPlan& plan, const QList<QByteArray>& source)
{
    double worst = 0;
    // Time is kept in whole hundredths of a second, the unit of the plan's delays. The search
    // resumes at the planned frame matched last, since decoded frames start in ascending order.
    qint64 running = 0;
    qsizetype pick = 0;
    for (qsizetype f = 0; f < gif.frames.size(); ++f) {
        qint64 start = 0;
        // Adds up the delays before the resume point to get the time at which that planned frame
        // starts.
        for (qsizetype p = 0; p < pick; ++p)
            start += plan.delays.value(p);
        qsizetype found = -1;
        for (qsizetype p = pick; p < plan.delays.size(); ++p) {
            // Takes the first planned frame that starts no earlier than the decoded one. With
            // planned delays of 7, 7 and 6 merged into one stored frame, the next stored frame
            // starts at 20 and matches the fourth planned frame.
            if (start >= running) {
                found = p;
                break;
            }
            start += plan.delays[p];
        }
        // A decoded frame that starts after the last planned one is held against the last source
        // frame. If there is no source frame at that place the comparison gets an empty array,
        // which counts as the full difference of 255.
        const QByteArray planned = found >= 0 ? source.value(found) : source.value(source.size() - 1);
        if (found >= 0)
            pick = found;
        worst = std::max(worst, frameDifference(gif.frames[f], planned));
        // The decoder gives seconds, so the delay is rounded back to hundredths before it is
        // added; a missing delay counts as 0.
        running += std::llround(gif.delays.value(f) * 100);
    }
    return worst;
}

// Keeps the size the exporter reported apart from the length of the file read back, so that the
// two can be compared.
struct Exported {
    GIFResult result;
    qint64 fileBytes = 0;
    std::optional<DecodedGIF> gif;
};

VideoResult<Exported> exportAndRead(const std::atomic_bool* cancel, const Clip& clip, const Selection& selection, const GIFSettings& settings,
                                    const QString& path, const GIFExport::Progress& progress = {})
{
    const auto result = GIFExport::exportGIF(clip, selection, settings, QUrl::fromLocalFile(path), progress, cancel);
    if (!result)
        return result.failure();
    const auto bytes = readWhole(path);
    if (!bytes)
        return bytes.failure();
    // Data that does not decode is not a failure here: the decoded GIF is left empty, and callers
    // have to test it before use.
    return Exported{*result, bytes->size(), decodeGIF(*bytes)};
}

// The drifting backdrop and the cropped corner, on the same whole selection.
std::optional<VideoFailure> checkQualityAndCrop(CheckRecorder& checks, const QString& folder, const Clip& clip,
                                                const Selection& whole)
{
    const QString driftPath = QDir(folder).filePath(QStringLiteral("drift.mov"));
    if (auto failure = makeMovie(MovieSpec::drift(), driftPath))
        return failure;
    const auto drift = Clip::load(QUrl::fromLocalFile(driftPath));
    if (!drift)
        return drift.failure();
    // The plan has the same frame rate, width and speed as the exports below, so its times and
    // size fit their frames.
    const GIFPlan plan = GIFPlan::make(*drift, whole, 15, 480, 1);
    const auto source = readFrames(*drift, plan.width, plan.height, plan.crop, plan.times);
    if (!source)
        return source.failure();
    const auto baseline = imageIOGIF(*source, plan.width, plan.height, 1.0 / 15);

    std::optional<qint64> undithered;
    for (bool dither : {true, false}) {
        const QString name = QStringLiteral("drift-%1.gif").arg(dither ? QStringLiteral("true") : QStringLiteral("false"));
        const auto result = GIFExport::exportGIF(*drift, whole, settingsOf(15, 480, 1, 0, GIFSettings::Quality::good, dither),
                                                 QUrl::fromLocalFile(QDir(folder).filePath(name)), {},
                                                 checks.cancelFlag());
        if (!result)
            return result.failure();
        // The undithered size is kept for the comparison with the plain writer, which takes place
        // after the loop.
        if (!dither)
            undithered = result->bytes;
        const auto estimate = GIFExport::estimate(*drift, whole, 15, 480, GIFSettings::Quality::good, dither, 1);
        if (!estimate)
            return estimate.failure();
        const QString flag = dither ? QStringLiteral("on") : QStringLiteral("off");
        // A floor of 1 keeps the percentage below from dividing by zero.
        const double measured = result->bytes < 2 ? 1.0 : double(result->bytes);
        checks.note(QStringLiteral("drifting backdrop, dithering %1: ").arg(flag)
                    + QString::asprintf("%lld bytes (%.0f KB), estimated %lld (%+.0f%%)", result->bytes,
                                        result->bytes / 1000.0, estimate->bytes,
                                        (double(estimate->bytes) / measured - 1) * 100));
        checks.check(QStringLiteral("drifting backdrop, dithering %1: the estimate is within a factor of two").arg(flag),
                     withinTwice(estimate->bytes, result->bytes));
    }

    // Without a baseline the size stays 0, and as no file is smaller than that, both size
    // comparisons below fail instead of passing by default.
    const qint64 baselineBytes = baseline ? baseline->size() : 0;
    double baselineError = 0;
    if (baseline) {
        if (const auto read = decodeGIF(*baseline))
            baselineError = meanDifference(read->frames, *source);
    }
    // Reads the file the loop wrote in its undithered pass, so the name has to stay in step with
    // the one built there.
    const auto good = readWhole(QDir(folder).filePath(QStringLiteral("drift-false.gif")));
    if (!good)
        return good.failure();
    const auto goodGif = decodeGIF(*good);
    // Merging leaves fewer stored frames than planned ones, so pairing by position would not work;
    // the delays and the plan go in as well to line them up in time. A GIF that does not decode
    // counts as 255.
    const double goodError = goodGif ? timelineDifference(goodGif->frames, goodGif->delays, plan, *source) : 255;
    const auto small = exportAndRead(checks.cancelFlag(), *drift, whole, settingsOf(15, 480, 1, 0, GIFSettings::Quality::small, false),
                                     QDir(folder).filePath(QStringLiteral("drift-small.gif")));
    if (!small)
        return small.failure();
    const double smallError = small->gif ? timelineDifference(small->gif->frames, small->gif->delays, plan, *source) : 255;
    checks.note(QString::asprintf("drifting backdrop written by a plain GIF writer: %lld bytes (%lld KB), mean error %.2f of 255",
                                  baselineBytes, baselineBytes / 1000, baselineError));
    checks.note(QString::asprintf("drifting backdrop, Loopra: 'Good' mean error %.2f; 'Small' %lld bytes (%lld KB), mean error %.2f",
                                  goodError, small->result.bytes, small->result.bytes / 1000, smallError));
    checks.check(QStringLiteral("drifting backdrop: 'Good' without dithering is smaller than the plain writer's GIF"),
                 undithered && *undithered < baselineBytes,
                 QStringLiteral("%1 vs %2 bytes").arg(undithered.value_or(0)).arg(baselineBytes));
    checks.check(QStringLiteral("drifting backdrop: 'Small' is smaller than the plain writer's GIF"),
                 small->result.bytes < baselineBytes,
                 QStringLiteral("%1 vs %2 bytes").arg(small->result.bytes).arg(baselineBytes));

    // The first half second of the lower right quarter. A width of 0 keeps the crop's own size, so
    // 640×360 gives 320×180.
    const Selection corner{0, 0.5, QRectF(0.5, 0.5, 0.5, 0.5)};
    const auto cropped = exportAndRead(checks.cancelFlag(), clip, corner, settingsOf(10, 0, 1, 0, GIFSettings::Quality::good, true),
                                       QDir(folder).filePath(QStringLiteral("corner.gif")));
    if (!cropped)
        return cropped.failure();
    // The checks below need a first frame, so the run ends here with the failed check recorded and
    // no failure returned.
    if (!cropped->gif || cropped->gif->frames.isEmpty()) {
        checks.check(QStringLiteral("cropped GIF decodes"), false);
        return std::nullopt;
    }
    const DecodedGIF& gif = *cropped->gif;
    checks.check(QStringLiteral("cropped GIF is the crop's own size (320×180)"), gif.width == 320 && gif.height == 180,
                 size(gif));
    // Samples 10 pixels in from the lower right corner, where the green marker belongs, and 10 in
    // from the top left, where red would mean that the uncropped picture's corner is showing.
    const auto green = pixelAt(gif.frames.first(), gif.width, gif.height, 310, 170);
    const auto topLeft = pixelAt(gif.frames.first(), gif.width, gif.height, 10, 10);
    const QString found = green ? QStringLiteral("pixel %1,%2,%3").arg((*green)[0]).arg((*green)[1]).arg((*green)[2])
                                : QStringLiteral("no pixel at (310, 170) in a %1 frame").arg(size(gif));
    checks.check(QStringLiteral("the crop shows the bottom-right of the picture (green marker)"),
                 gif.width == 320 && isGreen(green) && topLeft && !isRed(topLeft), found);
    return std::nullopt;
}

} // namespace

std::optional<VideoFailure> checkGIFExports(CheckRecorder& checks, const QString& folder)
{
    const QString clipPath = QDir(folder).filePath(QStringLiteral("clip.mov"));
    if (auto failure = makeMovie(MovieSpec::clip(), clipPath))
        return failure;
    const auto loaded = Clip::load(QUrl::fromLocalFile(clipPath));
    if (!loaded)
        return loaded.failure();
    const Clip& clip = *loaded;
    checks.check(QStringLiteral("test video: 3 s, 640×360, with sound"),
                 std::abs(clip.duration - 3) <= 0.05 && clip.orientedSize == QSizeF(640, 360) && clip.hasAudio,
                 QString::asprintf("%.3f s, %.0f×%.0f", clip.duration, clip.orientedSize.width(), clip.orientedSize.height()));
    checks.check(QStringLiteral("test video: one frame lasts 1/30 s"), std::abs(clip.frameDuration - 1.0 / 30) <= 0.002,
                 ValueText::of(clip.frameDuration));

    const Selection whole{0, clip.duration, QRectF(0, 0, 1, 1)};
    // 3 s × 15 is 45 frames, and a width of 480 scales the height of 360 to 270.
    const GIFPlan plan = GIFPlan::make(clip, whole, 15, 480, 1);
    checks.check(QStringLiteral("plan: 3 s at 15 fps is 45 frames of 480×270"),
                 plan.frameCount() == 45 && plan.width == 480 && plan.height == 270,
                 QStringLiteral("%1 frames, %2×%3").arg(plan.frameCount()).arg(plan.width).arg(plan.height));
    // A fifteenth of a second is 6.67 hundredths, which a whole-number delay cannot hold. Mixing
    // 30 delays of 7 with 15 of 6 gives exactly 300, so rounding does not build up over the clip.
    checks.check(QStringLiteral("plan: frame delays add up to 3.00 s"),
                 plan.totalDelay() == 300
                     && std::all_of(plan.delays.begin(), plan.delays.end(), [](int d) { return d == 6 || d == 7; }));

    // The whole clip, with its progress watched.
    ProgressProbe probe;
    QElapsedTimer clock;
    clock.start();
    // The time measured around this call covers reading the file back and decoding it as well as
    // the export. The callback holds the probe by reference, so the probe has to outlive the call.
    const auto whole15 = exportAndRead(checks.cancelFlag(), clip, whole, settingsOf(15, 480, 1, 0, GIFSettings::Quality::good, true),
                                       QDir(folder).filePath(QStringLiteral("whole.gif")),
                                       [&probe](double fraction) { probe.note(fraction); });
    if (!whole15)
        return whole15.failure();
    const double seconds = clock.elapsed() / 1000.0;
    // Nearly everything that follows looks at the decoded frames, so the run stops here, and the
    // trimmed, slow, drifting and cropped exports are not made.
    if (!whole15->gif) {
        checks.check(QStringLiteral("exported GIF decodes"), false);
        return std::nullopt;
    }
    const DecodedGIF& gif = *whole15->gif;
    const GIFResult& result = whole15->result;
    const qint64 fileBytes = whole15->fileBytes;
    checks.note(QString::asprintf("GIF 480×270, 15 fps, 3 s: %lld bytes (%.0f KB), %d of %d frames stored, made in %.2f s",
                                  fileBytes, fileBytes / 1000.0, result.storedFrames, result.frames, seconds));
    checks.check(QStringLiteral("exported GIF decodes as a GIF with the planned size"), gif.width == 480 && gif.height == 270,
                 size(gif));
    checks.check(QStringLiteral("progress runs from 0 to 1 without going back"), probe.ranToTheEnd());
    checks.check(QStringLiteral("reported size matches the file"), result.bytes == fileBytes);
    // Merging a still second, 15 frames at this rate, into one leaves about 31 of 45. The lower
    // bound catches merging that swallows moving frames, and the count must also agree with what
    // the decoder finds.
    checks.check(QStringLiteral("the still second is merged: fewer than 45 frames stored"),
                 result.storedFrames >= 25 && result.storedFrames <= 35 && result.storedFrames == gif.frames.size(),
                 QStringLiteral("%1 stored").arg(result.storedFrames));
    const double total = totalOf(gif.delays);
    // Allows one hundredth of a second, the smallest step a GIF delay has, plus a little for
    // floating-point sums.
    checks.check(QStringLiteral("frame delays still add up to 3.00 s"), std::abs(total - 3) <= 0.011,
                 QString::asprintf("%.2f s", total));
    checks.check(QStringLiteral("no delay is shorter than a browser honours (0.02 s)"),
                 std::all_of(gif.delays.begin(), gif.delays.end(), [](double d) { return d >= 0.02; }));
    // The empty case is handled first because there would be no element to read. An unmerged frame
    // lasts at most 0.07 s, so more than 0.3 s takes at least five planned frames in one.
    const double longest = gif.delays.isEmpty() ? 0 : *std::max_element(gif.delays.begin(), gif.delays.end());
    checks.check(QStringLiteral("a frame is held through the still part"), !gif.delays.isEmpty() && longest > 0.3,
                 QString::asprintf("longest %.2f s", longest));
    // A count of 0 stands for endless looping; a GIF without a loop count reads back as empty and
    // fails the check.
    checks.check(QStringLiteral("loops forever"), gif.loopCount == 0, ValueText::of(gif.loopCount));
    const QSet<int> colours = coloursOf(gif.frames);
    checks.check(QStringLiteral("the whole GIF uses one palette of at most 256 colours"), colours.size() <= 256,
                 QStringLiteral("%1 colours").arg(colours.size()));

    // Works the palette out again from the same clip and plan, so the check below holds only if
    // this gives the same colours as the export used.
    const auto palette = GIFExport::palette(clip, plan, 255);
    if (!palette)
        return palette.failure();
    QSet<int> shared;
    for (int k = 0; k < palette->count(); ++k)
        shared.insert(palette->red(k) << 16 | palette->green(k) << 8 | palette->blue(k));
    const qsizetype strays = std::count_if(colours.begin(), colours.end(), [&](int c) { return !shared.contains(c); });
    checks.check(QStringLiteral("every decoded pixel is a colour from the shared palette"), strays == 0,
                 QStringLiteral("%1 strays").arg(strays));

    // These frames are used twice: to judge the stored frames and as input for the plain writer.
    const auto source = readFrames(clip, plan.width, plan.height, plan.crop, plan.times);
    if (!source)
        return source.failure();
    // The worst frame counts, not the average, so one badly wrong frame cannot hide among good
    // ones.
    const double worst = worstStoredFrame(gif, plan, *source);
    checks.check(QStringLiteral("every stored frame matches its source frame"), worst < 6,
                 QString::asprintf("worst mean difference %.2f of 255", worst));
    const QByteArray first = gif.frames.value(0);
    const auto marker = pixelAt(first, gif.width, gif.height, 10, 10);
    // Samples the mirrored position, 10 pixels in from the right edge. Red there as well would
    // mean that the marker's place proves nothing, or that the picture is flipped or evenly red.
    const auto right = pixelAt(first, gif.width, gif.height, 470, 10);
    checks.check(QStringLiteral("the red corner marker is top-left"), gif.width == 480 && isRed(marker) && right && !isRed(right),
                 marker && right ? QString() : QStringLiteral("first frame %1, %2 bytes").arg(size(gif)).arg(first.size()));

    // The delay is a fifteenth of a second, matching the plan's 15 frames per second.
    const auto baseline = imageIOGIF(*source, plan.width, plan.height, 0.06666666666666667);
    if (!baseline) {
        checks.check(QStringLiteral("plain-writer baseline could be written"), false);
    } else {
        checks.note(QString::asprintf("same frames written by a plain GIF writer: %lld bytes (%.0f KB); Loopra is %.1f× smaller",
                                      qint64(baseline->size()), baseline->size() / 1000.0,
                                      double(baseline->size()) / double(std::max<qint64>(fileBytes, 1))));
        checks.check(QStringLiteral("smaller than a plain GIF writer's GIF of the same frames"), fileBytes < baseline->size());
    }

    // The settings repeat those of the whole-clip export above; the comparison with its file size
    // means something only while both stay the same.
    const auto estimate = GIFExport::estimate(clip, whole, 15, 480, GIFSettings::Quality::good, true, 1);
    if (!estimate)
        return estimate.failure();
    checks.note(QString::asprintf("estimated %lld bytes, real %lld bytes (%+.0f%%)", estimate->bytes, fileBytes,
                                  (double(estimate->bytes) / double(std::max<qint64>(fileBytes, 1)) - 1) * 100));
    checks.check(QStringLiteral("the size estimate is within a factor of two"), withinTwice(estimate->bytes, fileBytes));
    checks.check(QStringLiteral("the estimate reports the planned size and frames"),
                 estimate->width == 480 && estimate->height == 270 && estimate->frames == 45);

    // From 0.5 to 2.0 s is 1.5 s of video, which lasts 0.75 s at double speed; at 20 frames per
    // second that makes 15 frames.
    const auto part = exportAndRead(checks.cancelFlag(), clip, Selection{0.5, 2.0, QRectF(0, 0, 1, 1)},
                                    settingsOf(20, 320, 2, 2, GIFSettings::Quality::small, false),
                                    QDir(folder).filePath(QStringLiteral("part.gif")));
    if (!part)
        return part.failure();
    // A GIF that does not decode does not end the run here, because the exports that follow do not
    // use it.
    if (!part->gif) {
        checks.check(QStringLiteral("trimmed GIF decodes"), false);
    } else {
        const DecodedGIF& short2x = *part->gif;
        checks.note(QStringLiteral("GIF 320×180, 20 fps, 1.5 s at 2×, 96 colours: %1 bytes, %2 of %3 frames stored")
                        .arg(part->fileBytes).arg(part->result.storedFrames).arg(part->result.frames));
        const double length = totalOf(short2x.delays);
        checks.check(QStringLiteral("trimmed to 1.5 s and played at 2×: lasts 0.75 s"),
                     std::abs(length - 0.75) <= 0.011 && part->result.frames == 15,
                     QString::asprintf("%.2f s, %d frames", length, part->result.frames));
        checks.check(QStringLiteral("trimmed GIF is 320×180"), short2x.width == 320 && short2x.height == 180);
        checks.check(QStringLiteral("plays twice"), short2x.loopCount == 2, ValueText::of(short2x.loopCount));
        const qsizetype used = coloursOf(short2x.frames).size();
        checks.check(QStringLiteral("'Small' quality keeps to 96 colours"), used <= 96, QString::number(used));
    }

    // Half a second at half speed lasts 1 s, so 30 frames are asked for. The clip has 30 frames
    // per second and thus 15 different pictures in that span; each is picked twice and the repeat
    // is merged.
    const auto slow = exportAndRead(checks.cancelFlag(), clip, Selection{0, 0.5, QRectF(0, 0, 1, 1)},
                                    settingsOf(30, 320, 0.5, 0, GIFSettings::Quality::good, true),
                                    QDir(folder).filePath(QStringLiteral("slow.gif")));
    if (!slow)
        return slow.failure();
    // A GIF that does not decode counts as 0 s long, which fails the length check below.
    const double slowLength = slow->gif ? totalOf(slow->gif->delays) : 0;
    checks.check(QStringLiteral("half speed: 30 frames asked for, the 15 repeats merged, still 1.00 s long"),
                 slow->result.frames == 30 && slow->result.storedFrames == 15 && std::abs(slowLength - 1) <= 0.011,
                 QString::asprintf("%d stored, %.2f s", slow->result.storedFrames, slowLength));

    return checkQualityAndCrop(checks, folder, clip, whole);
}

} // namespace Loopra::SelfTest
