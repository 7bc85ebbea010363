#include "Catch/Panel/NotchMath.h"

#include "Catch/Panel/NotchLayout.h"
#include "Platform/Geometry/HalfOpen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Catch {
namespace {

constexpr qreal kReach = 80;     // full nearness within this distance of the notch
constexpr qreal kFade = 340;     // and none beyond kReach + kFade
constexpr qreal kLean = 64;      // the drop leans at most this far to either side
constexpr qreal kLeaveMargin = 80;
constexpr double kArrivalStep = 0.032;

qreal clampUnit(qreal value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp<qreal>(value, 0, 1);
}

int sign(int value) { return (value > 0) - (value < 0); }

std::array<int, 8> arrivalOrder()
{
    std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
    const auto key = [](int i) { return (i / 4) * 1.6 + std::abs(i % 4 - 1.5); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

} // namespace

QRectF NotchMath::island(const QSizeF& size)
{
    return {NotchLayout::center - size.width() / 2, 0, size.width(), size.height()};
}

bool NotchMath::hasLeft(const QPointF& point)
{
    const QRectF around =
        island(NotchLayout::open).adjusted(-kLeaveMargin, -kLeaveMargin, kLeaveMargin, kLeaveMargin);
    return !Platform::HalfOpen::contains(around, point);
}

bool NotchMath::inZone(const QPointF& point, const NotchSpot& notch)
{
    const qreal height = notch.size.height();
    const qreal depth = height > 24 ? height + 50 : 74;
    return std::abs(point.x() - NotchLayout::center) < 300 && point.y() < depth;
}

qreal NotchMath::nearness(const QPointF& point, const NotchSpot& notch)
{
    // A point above the notch's middle counts as level with it.
    const qreal dy = std::max<qreal>(0, point.y() - notch.size.height() / 2);
    const qreal d = std::hypot(point.x() - NotchLayout::center, dy);
    return clampUnit(1 - (d - kReach) / kFade);
}

qreal NotchMath::solidity(qreal height, const NotchSpot& notch, const QSizeF& target)
{
    const qreal from = notch.size.height();
    if (!(target.height() > from))
        return 0;
    return clampUnit((height - from) / (target.height() - from));
}

NotchMath::Drop NotchMath::drop(const QPointF& point, const NotchSpot& notch)
{
    const qreal n = nearness(point, notch);
    const qreal lean = std::clamp<qreal>(0.16 * (point.x() - NotchLayout::center) * n, -kLean, kLean);
    const qreal x = NotchLayout::center + (std::isnan(lean) ? 0 : lean);
    const qreal y = notch.size.height() - 2 + 12 * n + 26 * n * n;
    const qreal r = n < 0.05 ? 0 : 8 + 18 * n;
    return {x, y, r};
}

QSizeF NotchMath::makeRoom(int tile, std::optional<int> aimed)
{
    if (!aimed || *aimed == tile)
        return {0, 0};
    // Integer division and remainder as the rows of four are laid out.
    const int row = tile / 4;
    const int column = tile % 4;
    const int aimedRow = *aimed / 4;
    const int aimedColumn = *aimed % 4;
    const qreal width = sign(column - aimedColumn) * (row == aimedRow ? 5 : 2);
    const qreal height = sign(row - aimedRow) * 4;
    return {width, height};
}

double NotchMath::arrival(int tile)
{
    static const std::array<int, 8> order = arrivalOrder();
    if (tile < 0 || tile > 7)
        return tile * kArrivalStep;
    const auto at = std::find(order.begin(), order.end(), tile);
    return double(at - order.begin()) * kArrivalStep;
}

} // namespace Catch
