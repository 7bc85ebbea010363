#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>

class QPainter;

namespace ToolKit {

struct Theme;

// The surfaces windows build with, as painting calls. Every rounded shape has
// continuous corners and every border lies wholly inside its shape. Colours
// are read from the current theme at the moment of drawing.
struct FrostSurface {
    // The themed window background: the theme's background colours as a top
    // to bottom gradient (one colour is a flat fill), and up to three glows.
    // X11 has no blur behind windows, so a glass theme draws its gradient
    // opaque, the way pictures draw it everywhere.
    static void background(QPainter& painter, const QRectF& rect);
    static void background(QPainter& painter, const QRectF& rect, const Theme& theme);

    // A card: the surface (raised when lifted) with its shadow, or in a glass
    // theme a top sheen and a graded border instead; chosen cards get the
    // selected border. A caller that casts the shadow itself (a widget cannot
    // paint past its bounds) leaves it out.
    static void glass(QPainter& painter, const QRectF& rect, qreal radius, bool lifted, bool chosen,
                      bool withShadow = true);
    // A recessed well: the well colour with a border.
    static void well(QPainter& painter, const QRectF& rect, qreal radius);
    // A pickable surface: raised while selected or hovered; the border says which.
    static void selectable(QPainter& painter, const QRectF& rect, qreal radius, bool selected, bool hovering);
    // A raised plate on an ink shadow; a tone colour borders it 1.5 wide.
    static void plate(QPainter& painter, const QRectF& rect, qreal radius, std::optional<QColor> tone);
    // The look of a text field: the surface with a strong border.
    static void field(QPainter& painter, const QRectF& rect, qreal radius);

    // A radial wash of a tint from a corner (unit coordinates of the rectangle).
    static void softWash(QPainter& painter, const QRectF& rect, std::uint32_t tint, qreal strength, QPointF corner,
                         qreal reach);
    // A faint card with a tint washing in from its top leading corner.
    static void softCard(QPainter& painter, const QRectF& rect, std::uint32_t tint, qreal radius, qreal strength);

    // Fills a rounded rectangle, and strokes one inside its edge.
    static void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush);
    static void borderRounded(QPainter& painter, const QRectF& rect, qreal radius, qreal width, const QBrush& brush);

    // The shadows of a card, by scheme and lift.
    struct Shadow {
        qreal opacity;
        qreal radius;
        QPointF offset;
    };
    static Shadow glassShadow(bool dark, bool lifted);
};

} // namespace ToolKit
