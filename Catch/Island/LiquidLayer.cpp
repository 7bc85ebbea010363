#include "Catch/Island/LiquidLayer.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Panel/NotchLayout.h"
#include "Platform/Drawing/AlphaThreshold.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/Layer.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace Catch {
namespace {

constexpr qreal kAbove = 16;      // the shapes start above the panel, so their top corners never show
constexpr qreal kMelt = 9;        // the blur that melts shapes together
constexpr qreal kSoften = 0.6;    // the blur that smooths the melted outline
constexpr qreal kNeck = 58;       // how deep the island takes part before it is solid
constexpr qreal kLeastDrop = 0.5;
constexpr qreal kLeastHighlight = 4;

} // namespace

LiquidLayer::Shapes LiquidLayer::shapes(const Liquid& liquid, const NotchSpot& notch, qreal solid)
{
    Shapes s;
    const qreal c = NotchLayout::center;
    const qreal w = notch.size.width();
    const qreal n = notch.size.height();
    s.notch = Platform::ContinuousCorners::path(QRectF(c - w / 2 + 2, -kAbove, w - 4, n + 14), 12);
    const qreal t = liquid.height + 14;
    const qreal e = std::min(t, kNeck);
    const qreal depth = e + std::max<qreal>(t - e, 0) * solid;
    s.island = Platform::ContinuousCorners::path(QRectF(c - liquid.width / 2, -kAbove, liquid.width, depth), 18);
    if (liquid.dropR > kLeastDrop)
        s.drop.addEllipse(QPointF(liquid.dropX, liquid.dropY), liquid.dropR, liquid.dropR);
    s.bounds = s.notch.boundingRect().united(s.island.boundingRect()).united(s.drop.boundingRect());
    return s;
}

void LiquidLayer::paint(QPainter& painter, const Liquid& liquid, const NotchSpot& notch, qreal solid)
{
    const qreal x = liquid.dropX;
    const qreal y = liquid.dropY;
    const qreal R = liquid.dropR;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The glow under the drop.
    if (R > kLeastDrop) {
        const qreal g = 3.2 * R;
        QRadialGradient glow(QPointF(x, y), g);
        glow.setColorAt(0, IslandColors::at(IslandColors::teal(), std::min(0.0625 * R, 1.0) * 0.42));
        glow.setColorAt(0.5, IslandColors::at(IslandColors::teal(), 0.1));
        glow.setColorAt(1, IslandColors::at(IslandColors::teal(), 0));
        QPainterPath disc;
        disc.addEllipse(QPointF(x, y), g, g);
        painter.fillPath(disc, glow);
    }

    // The liquid: the three shapes blurred, cut at half opacity into one
    // outline, and that outline softened.
    const Shapes s = shapes(liquid, notch, solid);
    const qreal margin = 3 * kMelt + 2;
    // Only the shapes' opacity matters, so the work is done on an alpha-only
    // picture, which draws as black.
    const qreal scale = Platform::Layer::scaleOf(painter);
    const QRectF region = Platform::Layer::aligned(s.bounds.adjusted(-margin, -margin, margin, margin), scale);
    QImage field(std::max(1, qRound(region.width() * scale)), std::max(1, qRound(region.height() * scale)),
                 QImage::Format_Alpha8);
    field.fill(0);
    {
        QPainter f(&field);
        f.setRenderHint(QPainter::Antialiasing);
        f.scale(scale, scale);
        f.translate(-region.topLeft());
        f.setPen(Qt::NoPen);
        f.setBrush(Qt::black);
        f.drawPath(s.notch);
        f.drawPath(s.island);
        if (!s.drop.isEmpty())
            f.drawPath(s.drop);
    }
    QImage melted = Platform::Blur::gaussian(
        Platform::AlphaThreshold::mask(Platform::Blur::gaussian(field, kMelt * scale), 0.5), kSoften * scale);
    melted.setDevicePixelRatio(scale);
    painter.drawImage(region, melted);

    // The highlight on a drop large enough to catch the light.
    if (R > kLeastHighlight) {
        const qreal hx = x - 0.45 * R;
        const qreal hy = y - 0.5 * R;
        const qreal k = 0.32 * R;
        QRadialGradient light(QPointF(hx, hy), k);
        light.setColorAt(0, IslandColors::white(std::min(R / 18, 1.0) * 0.5));
        light.setColorAt(1, IslandColors::white(0));
        QPainterPath spot;
        spot.addEllipse(QRectF(hx - k, hy - 0.7 * k, 2 * k, 1.4 * k));
        painter.fillPath(spot, light);
    }
    painter.restore();
}

} // namespace Catch
