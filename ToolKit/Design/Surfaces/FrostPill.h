#pragma once

#include <QPainterPath>
#include <QRectF>

class QBrush;
class QPainter;

namespace ToolKit {

// The capsule every pill-shaped control draws with: ends that are exact half
// circles, optionally inset. A rectangle the inset leaves no area in gives an
// empty shape.
class FrostPill {
public:
    FrostPill() = default;

    qreal inset() const { return m_inset; }
    // A pill inset by this much more.
    FrostPill inset(qreal by) const;

    QPainterPath path(const QRectF& rect) const;

    void fill(QPainter& painter, const QRectF& rect, const QBrush& brush) const;
    // A border of the given width wholly inside the pill's outline.
    void innerBorder(QPainter& painter, const QRectF& rect, qreal width, const QBrush& brush) const;

private:
    qreal m_inset = 0;
};

} // namespace ToolKit
