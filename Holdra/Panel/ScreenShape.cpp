/*
 * Works out where the shelf and its window go, as plain arithmetic on rectangles. all() flips the
 * screens into the y-up frame and pick() chooses one; shelfSize() feeds shelfFrame(), which
 * windowFrame() widens by the band. toQt() and fromQt() must be given the same span that all()
 * used, or the two frames no longer match.
 */
#include "Holdra/Panel/ScreenShape.h"

#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Geometry/YFlip.h"
#include "Platform/Screens/Screens.h"

#include <algorithm>
#include <cmath>

namespace Holdra {
namespace {

} // namespace

qreal ScreenShape::span(const Platform::Screens& screens)
{
    const QList<Platform::Screens::Screen> list = screens.all();
    return list.isEmpty() ? 0 : list.first().frame.y() + list.first().frame.height();
}

QList<ScreenShape> ScreenShape::all(const Platform::Screens& screens)
{
    const QList<Platform::Screens::Screen> list = screens.all();
    if (list.isEmpty())
        return {};
    // Qt's frame has its origin at the top left of the first screen; ours at its bottom left.
    const qreal flipSpan = span(screens);
    QList<ScreenShape> shapes;
    for (const auto& screen : list)
        shapes.append({Platform::YFlip::rect(screen.frame, flipSpan), Platform::YFlip::rect(screen.available, flipSpan)});
    return shapes;
}

std::optional<ScreenShape> ScreenShape::pick(const QList<ScreenShape>& shapes, const QPointF& point)
{
    if (shapes.isEmpty())
        return std::nullopt;
    // In the y-up frame QRectF's top() is the lowest y, so the helper keeps
    // the left and bottom sides in and the right and top sides out.
    for (const ScreenShape& shape : shapes)
        if (Platform::HalfOpen::contains(shape.frame, point))
            return shape;
    return shapes.first();
}

QSizeF ScreenShape::shelfSize(Edge edge, ShelfSize size, int count)
{
    const double n = std::max(count, 0);
    const bool roomy = size == ShelfSize::roomy;
    if (edge == Edge::bottom) {
        // Without items there are no gaps to count: 6 * (n - 1) would be -6, so the empty shelf
        // has its own fixed size.
        if (n == 0)
            return {460, 172};
        const double tile = roomy ? 128 : 108;
        // Three compact tiles give 324 + 12 + 220 = 556; a single one gives 328 and is raised to
        // 400 below.
        const double width = tile * n + 6 * (n - 1) + 8 + 104 + 10 + 98;
        return {std::max(width, 400.0), roomy ? 148.0 : 120.0};
    }
    const double width = roomy ? 292 : 240;
    if (n == 0)
        return {width, 240};
    const double row = roomy ? 58 : 44;
    // Three compact rows give 132 + 12 + 102 = 246; from eleven on, the height stays at 640.
    return {width, std::min(row * n + 6 * (n - 1) + 64 + 10 + 28, 640.0)};
}

QRectF ScreenShape::shelfFrame(const QRectF& visible, Edge edge, ShelfSize size, int count)
{
    const QSizeF shelf = shelfSize(edge, size, count);
    const QRectF area(visible.x() + margin, visible.y() + margin, std::max<qreal>(visible.width() - 2 * margin, 0),
                      std::max<qreal>(visible.height() - 2 * margin, 0));
    const qreal width = std::min(area.width(), shelf.width());
    if (edge == Edge::bottom) {
        const qreal height = std::min(area.height(), shelf.height());
        // When the shelf fills the area, rounding down could step past its left side, so max()
        // brings it back.
        const qreal x = std::max(area.left(), std::floor(area.center().x() - width / 2));
        return {x, area.top(), width, height};
    }
    // Here top() is the area's lowest y (the frame goes up); bottom() its highest.
    const qreal top = std::min<qreal>(std::round(area.center().y() + 210), area.bottom());
    // The top stays put and the shelf grows downward. In an area from y 12 to 888 the top is 450 +
    // 210 = 660, so 648 is the most it can take, and a shelf 246 high starts at y 414.
    const qreal height = std::min(top - area.top(), shelf.height());
    const qreal x = edge == Edge::left ? area.left() : area.right() - width;
    return {x, top - height, width, height};
}

QRectF ScreenShape::windowFrame(const QRectF& visible, Edge edge, ShelfSize size, int count)
{
    return shelfFrame(visible, edge, size, count).adjusted(-band, -band, band, band);
}

QRectF ScreenShape::toQt(const QRectF& rect, qreal span) { return Platform::YFlip::rect(rect, span); }

QPointF ScreenShape::fromQt(const QPointF& point, qreal span) { return Platform::YFlip::point(point, span); }

QRectF ScreenShape::slidOut(const QRectF& frame, Edge edge)
{
    switch (edge) {
    case Edge::left:
        return frame.translated(-slideOffset, 0);
    case Edge::right:
        return frame.translated(slideOffset, 0);
    case Edge::bottom:
        // Minus moves it down, since y goes up here.
        return frame.translated(0, -slideOffset);
    }
    return frame;
}

} // namespace Holdra
