#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <optional>

class QPainter;

namespace Catch {

// A card of the side panel with room around it for its shadow and for the
// size it grows to when lit: the widget is the card grown by `bleed` on
// every side, and the card itself is cardRect().
class SideCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int bleed = 48;

    explicit SideCard(QWidget* parent = nullptr);

    // The card's own size, without the room around it.
    virtual QSize cardSize() const = 0;
    QRect cardRect() const { return rect().adjusted(bleed, bleed, -bleed, -bleed); }

    QSize sizeHint() const override { return cardSize() + QSize(2 * bleed, 2 * bleed); }

    struct Shadow {
        QColor color;
        qreal radius = 0;
        QPointF offset;
    };
    // A rounded rectangle with continuous corners, its shadow under it and a
    // border inside its edge.
    static void drawShape(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                          const std::optional<QColor>& border, const std::optional<Shadow>& shadow,
                          qreal borderWidth = 1);
};

} // namespace Catch
