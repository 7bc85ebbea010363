/*
 * Records mouse drags as strokes and paints them as smooth ink. A press starts current, moves
 * extend it, and the release appends it to strokes and emits strokesChanged. Finished and
 * unfinished strokes are drawn alike, so a line keeps its shape on release.
 */
#include "Leafrin/Views/PadCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Leafrin {

namespace {

// The same smoothing as the saved picture: through the midpoints.
QPainterPath smoothed(const QList<QPointF>& stroke)
{
    // The stroke must hold at least one point. Points (0,0), (10,0), (10,10) curve to (5,0), then
    // round (10,0) to (10,5), and a straight line ends at (10,10).
    QPainterPath path(stroke.first());
    if (stroke.size() == 1) {
        // A click without a drag becomes a tiny line, which the round pen caps show as a dot.
        path.lineTo(stroke.first() + QPointF(0.1, 0));
        return path;
    }
    for (qsizetype i = 0; i + 1 < stroke.size(); ++i)
        path.quadTo(stroke[i], (stroke[i] + stroke[i + 1]) / 2);
    path.lineTo(stroke.last());
    return path;
}

} // namespace

PadCanvas::PadCanvas(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Signature drawing area"));
    setCursor(Qt::CrossCursor);
}

void PadCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(card);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
    const qreal line = height() * 0.72;
    painter.drawLine(QPointF(24, line), QPointF(width() - 24, line));
    painter.setPen(QPen(InkColors::color(ink), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& stroke : strokes)
        painter.drawPath(smoothed(stroke));
    if (!current.isEmpty())
        painter.drawPath(smoothed(current));
}

void PadCanvas::mousePressEvent(QMouseEvent* event)
{
    current = {event->position()};
    update();
}

void PadCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only after a press has started a stroke.
    if (current.isEmpty())
        return;
    current.append(event->position());
    update();
}

void PadCanvas::mouseReleaseEvent(QMouseEvent*)
{
    if (current.isEmpty())
        return;
    strokes.append(current);
    current.clear();
    update();
    emit strokesChanged();
}

} // namespace Leafrin
