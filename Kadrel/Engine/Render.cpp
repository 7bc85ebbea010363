#include "Kadrel/Engine/Render.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Kadrel/Engine/BlurredBackground.h"
#include "Kadrel/Engine/CardShape.h"
#include "Kadrel/Engine/DrawCard.h"
#include "Kadrel/Engine/GradientPreset.h"
#include "Kadrel/Engine/Layout.h"
#include "Platform/Drawing/DropShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Kadrel {
namespace {

constexpr double kNoShadow = 0.005;

void drawBackground(QPainter& painter, const QRectF& canvas, const Shot& shot, const FrameSettings& settings)
{
    switch (settings.backgroundKind) {
    case BackgroundKind::gradient:
        GradientPreset::named(settings.gradientID).draw(painter, canvas);
        break;
    case BackgroundKind::solid:
        painter.fillRect(canvas, RGBA::fromHex(settings.solidHex).toColor());
        break;
    case BackgroundKind::blur: {
        const QImage blurred = blurredBackground(shot.preview, canvas.size());
        if (blurred.isNull()) {
            painter.fillRect(canvas, RGBA::midGrey().toColor());
            break;
        }
        painter.drawImage(canvas, blurred);
        painter.fillRect(canvas, QColor::fromRgbF(0, 0, 0, 0.1f));
        break;
    }
    case BackgroundKind::none:
        break;
    }
}

// Two soft layers under the card: a wide one that grows with the setting and
// a tight contact shadow. Sizes are in points of the screenshot.
//
// They are cast in the output's own pixels: a shadow layer is as fine as its
// painter's device, which knows nothing of the scale the preview is drawn
// at, so cast in layout points the contact shadow of a 5K preview was a
// 4300 x 2700 layer blurred, then shrunk to a third. In output pixels the
// 1800 px preview of a 5K screenshot takes 144 ms of the rendering thread's
// processor time instead of 660 ms (bench/kadrel_bench, BM_FramePreview5K,
// median of 5, measured at load 40 on 8 cores); full size is as before.
// With the blur writing straight into its result (no padded copies, see
// GaussianBlur) the same preview takes 38-39 ms instead of 75-77 ms, pixel
// for pixel the same picture (median of 5, load 5 on 8 cores).
void drawShadow(QPainter& painter, const Layout& layout, const Shot& shot, double shadow)
{
    if (!(shadow > kNoShadow))
        return;
    const QTransform toOutput = painter.worldTransform();
    const double sx = toOutput.m11();
    const double sy = toOutput.m22();
    const QPainterPath shape = toOutput.map(CardShape::card(layout));
    const double u = layout.unit;
    struct Cast {
        double opacity;
        double down;
        double blur;
    };
    const Cast casts[] = {{0.16 + 0.36 * shadow, (6 + 26 * shadow) * u, (14 + 56 * shadow) * u},
                          {0.10 + 0.12 * shadow, 1.5 * u, 4 * u}};
    painter.save();
    painter.resetTransform();
    for (const Cast& cast : casts) {
        // A blur of b spreads like a Gaussian of deviation b / 2.
        Platform::DropShadow::draw(painter, shape, QColor::fromRgbF(0, 0, 0, float(cast.opacity)), cast.blur / 2 * sx,
                                   QPointF(0, cast.down * sy));
        painter.fillPath(shape, shot.edgeColor.toColor());
    }
    painter.restore();
}

} // namespace

QImage render(const Shot& shot, const FrameSettings& settings, double maxSide, bool fullSize)
{
    if (shot.image.isNull())
        return {};
    const Layout layout(settings, shot.image.width(), shot.image.height(), shot.unit);
    const double W = layout.canvas.width();
    const double H = layout.canvas.height();
    const double limit = fullSize || maxSide > kLargestSide ? kLargestSide : maxSide;
    const double e = limit / std::max(W, H);
    const double s = std::min(e, 1.0);
    const int outW = std::max(1, int(std::round(W * s)));
    const int outH = std::max(1, int(std::round(H * s)));
    QImage bitmap = Bitmap::make(outW, outH);
    if (bitmap.isNull())
        return {};

    // The screenshot is drawn from the small copy when that has enough
    // pixels, and brought near its drawn size first: a strong reduction while
    // painting would alias.
    QImage picture = e < 1 && shot.preview.width() >= s * layout.image.width() ? shot.preview : shot.image;
    if (s < 1) {
        const int pw = std::max(1, int(std::round(layout.image.width() * s)));
        const int ph = std::max(1, int(std::round(layout.image.height() * s)));
        if (picture.width() > pw || picture.height() > ph) {
            const QImage smaller = picture.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (!smaller.isNull())
                picture = smaller;
        }
    }

    QPainter painter(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(outW / W, outH / H);
    drawBackground(painter, QRectF(0, 0, W, H), shot, settings);
    drawShadow(painter, layout, shot, settings.shadow);
    drawCard(painter, layout, settings, shot, picture);
    painter.end();
    return bitmap;
}

} // namespace Kadrel
