/*
 * Paints a window's shadow, title bar, controls and border, and lets the caller fill the toolbar
 * and the content through callbacks. Each callback runs between a save and a restore, inside the
 * rounded outline's clip, so its painter settings do not reach later steps.
 */
#include "CatchApp/Film/Desk/DeskWindow.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"

#include <QPainter>
#include <QPainterPath>

namespace CatchApp {
namespace {

// Minimise, maximise and close as thin line glyphs, 12 points each.
void drawWindowControls(QPainter& painter, const QRectF& bar)
{
    QPen pen(DeskInk::black(0.45), 1.3);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal cy = bar.center().y();
    // Starts 72 from the right edge, the same sum as controlsWidth; each step of 22 is a glyph of
    // 12 and a gap of 10.
    qreal x = bar.right() - 16 - 3 * 12 - 2 * 10;
    painter.drawLine(QPointF(x + 1, cy + 4), QPointF(x + 11, cy + 4));
    x += 22;
    painter.drawRect(QRectF(x + 1, cy - 5, 10, 10));
    x += 22;
    painter.drawLine(QPointF(x + 1, cy - 5), QPointF(x + 11, cy + 5));
    painter.drawLine(QPointF(x + 11, cy - 5), QPointF(x + 1, cy + 5));
}

} // namespace

void DeskWindow::draw(QPainter& painter, const QRectF& frame, const QString& title, const Part& toolbar,
                      const Part& content)
{
    const QPainterPath outline = Platform::ContinuousCorners::path(frame, 16);
    // The shadows fall outside the outline, so they must be drawn before the clip is set.
    Platform::DropShadow::draw(painter, outline, DeskInk::black(0.32), 34, QPointF(0, 20));
    Platform::DropShadow::draw(painter, outline, DeskInk::black(0.12), 3, QPointF(0, 1));

    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(frame, Qt::white);
    const QRectF bar(frame.left(), frame.top(), frame.width(), barHeight);
    painter.fillRect(bar, DeskInk::white(0.965));
    drawWindowControls(painter, bar);
    if (toolbar) {
        painter.save();
        // Leaves 16 at the left and 8 before the controls: a 668 wide window gives 572.
        toolbar(painter, QRectF(bar.left() + 16, bar.top(), bar.width() - 16 - controlsWidth - 8, bar.height()));
        painter.restore();
    } else if (!title.isEmpty()) {
        DeskInk::box(painter, DeskInk::font(painter, 13, QFont::DemiBold), DeskInk::black(0.8), bar, Qt::AlignCenter,
                     title);
    }
    painter.fillRect(QRectF(frame.left(), bar.bottom(), frame.width(), 1), DeskInk::black(0.08));
    // The extra 1 is the hairline's.
    const QRectF area(frame.left(), bar.bottom() + 1, frame.width(), frame.height() - barHeight - 1);
    if (content) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        content(painter, area);
        painter.restore();
    }
    painter.restore();
    // Drawn last, so that neither bar nor content covers it.
    Platform::ContinuousCorners::innerBorder(painter, frame, 16, 0.5, DeskInk::black(0.14));
}

} // namespace CatchApp
