#pragma once

#include "Kadrel/Engine/RGBA.h"
#include "Kadrel/Shot/ImageSource.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {
class Clipboard;
}

namespace Kadrel {

// A loaded screenshot: upright, a window capture's see-through shadow cut
// away, with a small copy for quick renders, its pixel scale and the colours
// of its edges. Never changed once made; safe to hand between threads.
struct Shot {
    QImage image;        // what full-size output is rendered from
    QImage preview;      // image with its longer side at most previewSide
    double unit = 1;     // 1, 2 or 3 pixels per point
    std::optional<QString> name;  // the file's name without extension
    RGBA edgeColor;      // opaque average of the outer 3-pixel border
    RGBA topColor;       // opaque average of the top 3 rows
    QString sourcePath;  // the file it was read from; empty for data

    static constexpr int previewSide = 1600;

    // The picture types the open panel offers, in order.
    static const QStringList& openTypes();

    // From a file or data: decoded upright, trimmed, its unit read from its
    // resolution. None when it is no readable picture.
    static std::optional<Shot> fromSource(const ImageSource& source, const std::optional<QString>& name);
    // From a clipboard: the first file URL that loads (named after its file),
    // else PNG, TIFF, JPEG, then HEIC data (without a name).
    static std::optional<Shot> fromClipboard(const Platform::Clipboard& clipboard);
    // From a picture as it is (no trimming); scale is pixels per point before
    // it is rounded and held to 1...3.
    static Shot fromImage(const QImage& image, const std::optional<QString>& name, double scale);

    // The scale rounded (halves away from zero) and held to 1...3.
    static double unitFor(double scale);
    // Cut to the box of pixels whose alpha is 230 or more, unless that box is
    // the whole picture or narrower or lower than 8 pixels.
    static QImage trimShadow(const QImage& image);
    // Longer side at most maxSide (whole-number sides, at least 1), smoothly.
    static QImage scaledDown(const QImage& image, int maxSide);
    // The opacity-weighted colour of a rectangle (top-left origin), opaque;
    // white when it is all clear or cannot be read.
    static RGBA averageColor(const QImage& image, const QRect& rect);

    // Two shots are the same screenshot when they hold the same picture.
    bool sameScreenshot(const Shot& other) const { return image.cacheKey() == other.image.cacheKey(); }
};

} // namespace Kadrel
