#include "Catch/Side/SidePlacement.h"

#include "Catch/Side/CatchPanelSize.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Geometry/YFlip.h"

#include <algorithm>

namespace Catch {
namespace {

constexpr qreal kW = CatchPanelSize::width;
constexpr qreal kH = CatchPanelSize::height;
constexpr qreal kEdge = 6;
constexpr qreal kBand = 420;
constexpr qreal kClear = 20;
constexpr qreal kAway = 60;

// In a y-up frame the rectangle's "top" in Qt's terms is its lowest y.
bool inside(const QRectF& r, const QPointF& p) { return Platform::HalfOpen::contains(r, p); }

} // namespace

QRectF SidePlacement::contentBand(qreal x, qreal y)
{
    return QRectF(x + kW - kBand, y, kBand, kH).adjusted(-kClear, -kClear, kClear, kClear);
}

SidePlacement::Spot SidePlacement::place(const QPointF& p, const QRectF& v)
{
    // In the y-up frame v.top() is the visible frame's lowest y (minY) and
    // v.bottom() its highest (maxY).
    const qreal minY = v.top();
    const qreal maxY = v.bottom();
    const auto clampY = [&](qreal y) { return std::min(maxY - kH, std::max(minY, y)); };

    const qreal right = v.right() - kW - kEdge;
    qreal y = clampY(p.y() - kH / 2);
    if (!inside(contentBand(right, y), p))
        return {QRectF(right, y, kW, kH), CatchModel::Side::right};

    const qreal midY = (minY + maxY) / 2;
    y = midY < p.y() ? clampY(p.y() - kH - kAway) : clampY(p.y() + kAway);
    if (!inside(contentBand(right, y), p))
        return {QRectF(right, y, kW, kH), CatchModel::Side::right};

    return {QRectF(v.left() + kEdge, clampY(p.y() - kH / 2), kW, kH), CatchModel::Side::left};
}

QPointF SidePlacement::toUp(const QPointF& p, qreal span) { return Platform::YFlip::point(p, span); }
QRectF SidePlacement::toUp(const QRectF& r, qreal span) { return Platform::YFlip::rect(r, span); }
QRectF SidePlacement::toDown(const QRectF& r, qreal span) { return Platform::YFlip::rect(r, span); }

} // namespace Catch
