#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;
class QWidget;

namespace Lexmond {

// What the selection overlay draws over each frozen screen: the dimming with
// the selection cut out clear, its outline and size label, or the crosshair
// and the hint while nothing is selected. Coordinates are the screen's,
// origin top left.
struct OverlayArt {
    std::optional<QRectF> selection;
    std::optional<QPointF> cursor;
    bool showsHint = true;

    // paintedOn: the window painted, which hears of the texts drawn; none
    // for a picture.
    void paint(QPainter& painter, const QSizeF& size, const QWidget* paintedOn = nullptr) const;

    // Where the size label's centre sits: under the selection's lower right
    // corner, inside it at the bottom of the screen, never off the sides.
    static QPointF labelCentre(const QRectF& selection, const QSizeF& size);
    // "300 × 120".
    static QString sizeText(const QRectF& selection);
    static QString hintText() { return QStringLiteral("Drag over the text you want to copy"); }
};

} // namespace Lexmond
