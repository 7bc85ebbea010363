/*
 * Writes a portrait test movie into the given folder, loads it back as a clip and sends that clip
 * through a GIF export, a full MP4 export and a cropped MP4 export. Each result is read back from
 * disk and tested for its size and for where the red marker sits, so a turn that got lost or was
 * applied twice shows. A step that can't deliver what the next one needs returns its failure at
 * once, while a wrong value is only recorded and the checks go on.
 */
#include "Loopra/SelfTest/RotatedMovieChecks.h"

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

namespace Loopra::SelfTest {
namespace {

// The first picture of a clip, upright, at the given size; none when it cannot be made.
VideoResult<std::optional<QByteArray>> firstFrame(const Clip& clip, int width, int height)
{
    const auto frames = readFrames(clip, width, height, QRectF(0, 0, width, height), {0.0});
    if (!frames)
        return frames.failure();
    // Two kinds of nothing are kept apart: a failed read is passed on as a failure, but a read
    // that brings no picture gives an empty optional, which the callers record as a failed check
    // instead of stopping.
    if (frames->isEmpty() || frames->first().isEmpty())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(frames->first());
}

} // namespace

// An empty return value says only that every step could be carried out. Whether the checks passed
// is known to the recorder alone.
std::optional<VideoFailure> checkRotatedMovie(CheckRecorder& checks, const QString& folder)
{
    const QDir dir(folder);
    const QString moviePath = dir.filePath(QStringLiteral("portrait.mov"));
    if (auto failure = makeMovie(MovieSpec::portrait(), moviePath))
        return failure;
    const auto clip = Clip::load(QUrl::fromLocalFile(moviePath));
    if (!clip)
        return clip.failure();
    // The two sizes must differ: 480×270 as stored and 270×480 as shown. A movie that was simply
    // stored upright would fail here, and the later steps would then prove nothing about turning.
    checks.check(QStringLiteral("rotated video is read as 270×480 upright, without sound"),
                 clip->orientedSize == QSizeF(270, 480) && clip->naturalSize == QSizeF(480, 270) && !clip->hasAudio,
                 ToolKit::ValueText::of(clip->orientedSize));

    // The crop rectangle is in fractions of the upright picture, so 0, 0, 1, 1 takes all of it.
    const Selection whole{0, clip->duration, QRectF(0, 0, 1, 1)};
    GIFSettings gifSettings;
    gifSettings.fps = 10;
    // Width 0 asks for no particular width; the size check below expects the clip's own 270
    // pixels.
    gifSettings.width = 0;
    const QString gifPath = dir.filePath(QStringLiteral("portrait.gif"));
    if (const auto made = GIFExport::exportGIF(*clip, whole, gifSettings, QUrl::fromLocalFile(gifPath), {}, checks.cancelFlag()); !made)
        return made.failure();
    const auto bytes = readWhole(gifPath);
    if (!bytes)
        return bytes.failure();
    const auto gif = decodeGIF(*bytes);
    // A GIF that doesn't decode, or decodes to no frames, becomes a failed check and not a return,
    // so the MP4 steps still run.
    if (gif && !gif->frames.isEmpty()) {
        checks.check(QStringLiteral("rotated video → portrait GIF (270×480)"), gif->width == 270 && gif->height == 480,
                     QStringLiteral("%1×%2").arg(gif->width).arg(gif->height));
        // Probed as 270-pixel rows whatever the GIF's width: a wrong one shows.
        const QByteArray& first = gif->frames.first();
        // Four bytes to a pixel make a row 1,080 bytes, so a right frame of 518,400 bytes gives
        // 480 rows.
        const int rows = static_cast<int>(first.size() / (270 * 4));
        // A half turn would bring the marker to the bottom left and a mirrored picture to the top
        // left, so both are probed. Each probe is first tested for having a pixel at all, so that
        // a missing one can't pass as "not red".
        checks.check(QStringLiteral("rotated GIF is the right way up (red marker top-right)"),
                     isRed(pixelAt(first, 270, rows, 260, 10)) && pixelAt(first, 270, rows, 10, 10)
                         && !isRed(pixelAt(first, 270, rows, 10, 10)) && pixelAt(first, 270, rows, 10, 470)
                         && !isRed(pixelAt(first, 270, rows, 10, 470)));
    } else {
        checks.check(QStringLiteral("rotated GIF decodes"), false);
    }

    const MP4Settings mp4Settings;
    const QString mp4Path = dir.filePath(QStringLiteral("portrait.mp4"));
    if (const auto made = MP4Export::exportFile(*clip, whole, mp4Settings, QUrl::fromLocalFile(mp4Path), {}, checks.cancelFlag()); !made)
        return made.failure();
    const auto movie = inspect(QUrl::fromLocalFile(mp4Path));
    if (!movie)
        return movie.failure();
    // The size alone would not do: a picture stored lying, with a turn in its header, can look
    // upright in a player too. The transform has to be the identity as well.
    checks.check(QStringLiteral("rotated video → portrait MP4 stored upright (270×480, no rotation flag)"),
                 movie->size == QSizeF(270, 480) && movie->transform.isIdentity() && movie->playable,
                 ToolKit::ValueText::of(movie->size));
    const auto upright = Clip::load(QUrl::fromLocalFile(mp4Path));
    if (!upright)
        return upright.failure();
    const auto frame = firstFrame(*upright, 270, 480);
    if (!frame)
        return frame.failure();
    // The first star opens the result, the second the optional inside it; the failure case has
    // already returned above.
    if (*frame) {
        checks.check(QStringLiteral("rotated MP4 is the right way up (red marker top-right)"),
                     isRed(pixelAt(**frame, 270, 480, 258, 12)) && pixelAt(**frame, 270, 480, 12, 12)
                         && !isRed(pixelAt(**frame, 270, 480, 12, 12)));
    } else {
        checks.check(QStringLiteral("rotated MP4's first frame can be read"), false);
    }

    const QString cropPath = dir.filePath(QStringLiteral("portrait-crop.mp4"));
    // The right half of the upper half, which is the quarter that holds the marker. Half of 270 is
    // 135, an odd width, and the check below expects it as 136; half of 480 stays 240.
    const Selection quarter{0, clip->duration, QRectF(0.5, 0, 0.5, 0.5)};
    if (const auto made = MP4Export::exportFile(*clip, quarter, mp4Settings, QUrl::fromLocalFile(cropPath), {}, checks.cancelFlag()); !made)
        return made.failure();
    const auto cropped = Clip::load(QUrl::fromLocalFile(cropPath));
    if (!cropped)
        return cropped.failure();
    // Taken from the file and not from the expected 136×240, so the probes below fit the picture
    // even when the size check has failed.
    const int w = static_cast<int>(cropped->orientedSize.width());
    const int h = static_cast<int>(cropped->orientedSize.height());
    checks.check(QStringLiteral("cropping a rotated video gives an even-sized quarter (136×240)"), w == 136 && h == 240,
                 QStringLiteral("%1×%2").arg(w).arg(h));
    const auto corner = firstFrame(*cropped, w, h);
    if (!corner)
        return corner.failure();
    // The marker's corner is also the top right corner of the quarter. At 136×240 the probes fall
    // on 124, 12 and 12, 228; a missing picture fails the check before either is tried.
    checks.check(QStringLiteral("the crop of a rotated video shows the right part (red marker top-right)"),
                 *corner && isRed(pixelAt(**corner, w, h, w - 12, 12)) && pixelAt(**corner, w, h, 12, h - 12)
                     && !isRed(pixelAt(**corner, w, h, 12, h - 12)));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
