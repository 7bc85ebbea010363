/*
 * Turns files, image data and clipboard contents into a Shot. A source is decoded and its faint
 * surroundings are trimmed, then fromImage derives the preview, the unit and the edge colours from
 * the result; a picture handed straight to fromImage skips the trimming. Trimming comes first
 * because a shadow left in place would end up in the edge strips and their colours. A failed
 * decode gives no shot, while the helper steps fall back to the picture as it was or to white.
 */
#include "Kadrel/Shot/Shot.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Kadrel/Shot/Pixels.h"
#include "Platform/Clipboard/Clipboard.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace Kadrel {
namespace {

constexpr int kSolidAlpha = 230;
constexpr int kSmallestSolid = 8;
constexpr int kStripSamples = 48;

// Alpha is the last of a pixel's four bytes in the framer's format.
bool solidAt(const QImage& picture, int x, int y) { return picture.constScanLine(y)[qsizetype(x) * 4 + 3] >= kSolidAlpha; }

} // namespace

const QStringList& Shot::openTypes()
{
    static const QStringList types = {QStringLiteral("public.png"), QStringLiteral("public.jpeg"),
                                      QStringLiteral("public.heic"), QStringLiteral("public.heif"),
                                      QStringLiteral("public.tiff")};
    return types;
}

double Shot::unitFor(double scale)
{
    // A scale of 2.5 gives 3, and 0.4 rounds to 0 and is raised to 1. NaN and infinity are
    // replaced first, as clamping would let NaN through.
    const double rounded = std::isfinite(scale) ? std::round(scale) : 1;
    return std::clamp(rounded, 1.0, 3.0);
}

std::optional<Shot> Shot::fromSource(const ImageSource& source, const std::optional<QString>& name)
{
    const auto picture = source.decode();
    if (!picture)
        return std::nullopt;
    // 72 dpi counts as one pixel per point, so a picture at 144 dpi gets 144 / 72 = 2.
    Shot shot = fromImage(trimShadow(picture->image), name, picture->dpi / 72);
    shot.sourcePath = source.path();
    return shot;
}

std::optional<Shot> Shot::fromClipboard(const Platform::Clipboard& clipboard)
{
    for (const QUrl& url : clipboard.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // A file that does not decode is passed over for the next URL, and after the last one for
        // the picture data below.
        if (auto shot = fromSource(ImageSource::file(path), QFileInfo(path).completeBaseName()))
            return shot;
    }
    for (const char* type : {"image/png", "image/tiff", "image/jpeg", "image/heic"}) {
        const QByteArray bytes = clipboard.data(QString::fromLatin1(type));
        if (bytes.isEmpty())
            continue;
        if (auto shot = fromSource(ImageSource::data(bytes), std::nullopt))
            return shot;
    }
    return std::nullopt;
}

Shot Shot::fromImage(const QImage& picture, const std::optional<QString>& name, double scale)
{
    Shot shot;
    shot.image = Bitmap::conformed(picture);
    shot.preview = scaledDown(shot.image, previewSide);
    shot.unit = unitFor(scale);
    shot.name = name;

    const int w = shot.image.width();
    const int h = shot.image.height();
    // In a picture under 3 pixels a side the strips get thinner, so that h - t and w - t cannot go
    // negative.
    const int t = std::min({3, w, h});
    const RGBA top = averageColor(shot.image, QRect(0, 0, w, t));
    const RGBA bottom = averageColor(shot.image, QRect(0, h - t, w, t));
    const RGBA left = averageColor(shot.image, QRect(0, 0, t, h));
    const RGBA right = averageColor(shot.image, QRect(w - t, 0, t, h));
    // Each strip weighs as much as its side is long: for 1600 x 1000 the sum is 5200, of which the
    // top has 1600 and the left 1000. It is 0 for a null picture.
    const double across = 2.0 * w + 2.0 * h;
    if (across > 0) {
        const auto mix = [&](double RGBA::*part) {
            return (top.*part * w + bottom.*part * w + left.*part * h + right.*part * h) / across;
        };
        shot.edgeColor = {mix(&RGBA::r), mix(&RGBA::g), mix(&RGBA::b), 1};
    } else {
        shot.edgeColor = {1, 1, 1, 1};
    }
    shot.topColor = {top.r, top.g, top.b, 1};
    return shot;
}

QImage Shot::trimShadow(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    // Read in place: with a copy of the pixels, a 10,000 x 10,000 BMP
    // opened in the framer peaked at 882 MB instead of 782 MB
    // (bench/window_open_bench, 2 runs each).
    const QImage pixels = Bitmap::conformed(image);
    if (pixels.isNull())
        return image;
    const int w = pixels.width();
    const int h = pixels.height();
    const auto rowSolid = [&](int y, int fromX, int toX) {
        for (int x = fromX; x <= toX; ++x)
            if (solidAt(pixels, x, y))
                return true;
        return false;
    };
    int top = 0;
    while (top < h && !rowSolid(top, 0, w - 1))
        ++top;
    if (top == h)
        return image;
    int bottom = h - 1;
    while (bottom > top && !rowSolid(bottom, 0, w - 1))
        --bottom;
    const auto columnSolid = [&](int x) {
        for (int y = top; y <= bottom; ++y)
            if (solidAt(pixels, x, y))
                return true;
        return false;
    };
    int left = 0;
    // The last column needs no test: the rows kept hold at least one solid pixel, so if no earlier
    // column has one, it does.
    while (left < w - 1 && !columnSolid(left))
        ++left;
    int right = w - 1;
    while (right > left && !columnSolid(right))
        --right;
    // Made from two corner points, a QRect includes both: columns 10 to 109 are 100 wide.
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    if (box == QRect(0, 0, w, h) || box.width() < kSmallestSolid || box.height() < kSmallestSolid)
        return image;
    const QImage cut = image.copy(box);
    return cut.isNull() ? image : cut;
}

QImage Shot::scaledDown(const QImage& image, int maxSide)
{
    const int longer = std::max(image.width(), image.height());
    if (image.isNull() || longer <= maxSide)
        return image;
    // 3200 x 2000 held to 1600 gives 0.5 and so 1600 x 1000; for 10000 x 2 the short side comes to
    // 0.32, is cut to 0 and raised to 1.
    const double factor = double(maxSide) / longer;
    const int w = std::max(1, int(factor * image.width()));
    const int h = std::max(1, int(factor * image.height()));
    const QImage scaled = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : Bitmap::conformed(scaled);
}

RGBA Shot::averageColor(const QImage& image, const QRect& rect)
{
    const QRect strip = rect.intersected(image.rect());
    if (strip.isEmpty())
        return {1, 1, 1, 1};
    const QImage cut = image.copy(strip);
    if (cut.isNull())
        return {1, 1, 1, 1};
    const bool wide = strip.width() >= strip.height();
    const int samples = std::min(kStripSamples, wide ? image.width() : image.height());
    // Squeezes the strip to a single line of at most 48 pixels before averaging: a 1600 x 3 strip
    // becomes 48 x 1.
    const auto pixels = wide ? Pixels::of(cut, samples, 1) : Pixels::of(cut, 1, samples);
    return pixels ? pixels->averageColor() : RGBA{1, 1, 1, 1};
}

} // namespace Kadrel
