/*
 * Paints one screen's overlay from plain values and keeps nothing between paints. paint lays the
 * dimming first, then takes one of two branches: outline and size label with a selection,
 * crosshair and hint without. The label and the hint measure their text before drawing, since
 * their plates are sized from it. Each text is also reported when a widget is being painted, with
 * the same rectangle and font it is drawn with.
 */
#include "Lexmond/Overlay/OverlayArt.h"

#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Lexmond {
namespace {

// Halves away from zero, as the label and the crosshair round.
qreal rounded(qreal value) { return std::round(value); }

void report(const QWidget* paintedOn, const Platform::PaintedText& text)
{
    if (paintedOn)
        Platform::TextReport::add(*paintedOn, text);
}

void paintLabel(QPainter& painter, const QRectF& selection, const QSizeF& size, const QWidget* paintedOn)
{
    const QString text = OverlayArt::sizeText(selection);
    const QFont font = ToolKit::Frost::font(ToolKit::FrostText::caption, QFont::DemiBold);
    // Measured by the helper that draws the text, so the two agree. The 16 is 8 on each side: a
    // text 50 wide gets a plate 66 wide, and the inset of 8 in the report gives back the 50.
    const QSizeF plate(ToolKit::MonoDigits::width(font, text) + 16, 22);
    const QPointF centre = OverlayArt::labelCentre(selection, size);
    const QRectF box(centre.x() - plate.width() / 2, centre.y() - plate.height() / 2, plate.width(), plate.height());
    ToolKit::FrostSurface::plate(painter, box, ToolKit::Frost::smallRadius(), std::nullopt);
    painter.setPen(ToolKit::Frost::text());
    report(paintedOn, {.rect = box.adjusted(8, 0, -8, 0), .text = text, .font = font, .alignment = Qt::AlignCenter, .area = box});
    ToolKit::MonoDigits::draw(painter, font, box, Qt::AlignCenter, text);
}

void paintHint(QPainter& painter, const QSizeF& size, const QWidget* paintedOn)
{
    const QFont label = ToolKit::Frost::font(ToolKit::FrostText::label);
    const QFontMetricsF metrics(label);
    const QString title = OverlayArt::hintText();
    const QString cancels = QStringLiteral("cancels");
    const qreal symbol = ToolKit::Frost::symbolSide(13);
    const QSizeF key = ToolKit::FrostKey::capSize(QStringLiteral("esc"));
    const qreal spacing = 8;
    // The full width is needed first, to centre the plate. The drawing below walks x through the
    // same parts and gaps in the same order, so a part added or resized here must change there
    // too.
    const qreal content = symbol + spacing + metrics.horizontalAdvance(title) + spacing + key.width() + spacing +
                          metrics.horizontalAdvance(cancels);
    // The 32 is a margin of 16 at each end; x starts at the left one.
    const QSizeF plate(content + 32, 40);
    // Centred across the screen, with its middle 12% of the way down: on a screen 1000 high the
    // plate runs from 100 to 140.
    const QRectF box(0.5 * size.width() - plate.width() / 2, 0.12 * size.height() - plate.height() / 2,
                     plate.width(), plate.height());
    ToolKit::FrostSurface::plate(painter, box, ToolKit::Frost::controlRadius(), std::nullopt);
    qreal x = box.left() + 16;
    const qreal middle = box.center().y();
    ToolKit::Frost::drawSymbol(QStringLiteral("text.viewfinder"), painter, QRectF(x, middle - symbol / 2, symbol, symbol),
                               13, ToolKit::Frost::text());
    x += symbol + spacing;
    painter.setFont(label);
    painter.setPen(ToolKit::Frost::text());
    const qreal titleWidth = metrics.horizontalAdvance(title);
    // One wider than the measured text, as slack against rounding. x moves on by the measured
    // width alone, so the gap to the key stays 8.
    const QRectF titleRect(x, box.top(), titleWidth + 1, box.height());
    report(paintedOn, {.rect = titleRect, .text = title, .font = label, .area = box});
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, title);
    x += titleWidth + spacing;
    ToolKit::FrostKey::paintCap(painter, QRectF(x, middle - key.height() / 2, key.width(), key.height()),
                                QStringLiteral("esc"), paintedOn);
    x += key.width() + spacing;
    // Set again because paintCap has used the painter in between.
    painter.setFont(label);
    painter.setPen(ToolKit::Frost::secondary());
    const QRectF cancelsRect(x, box.top(), metrics.horizontalAdvance(cancels) + 1, box.height());
    report(paintedOn, {.rect = cancelsRect, .text = cancels, .font = label, .area = box});
    painter.drawText(cancelsRect, Qt::AlignVCenter | Qt::AlignLeft, cancels);
}

} // namespace

QPointF OverlayArt::labelCentre(const QRectF& selection, const QSizeF& size)
{
    const qreal maxX = selection.left() + selection.width();
    const qreal maxY = selection.top() + selection.height();
    // Keeps the centre at least 40 from both sides. On a screen 1000 wide, a right edge at 500
    // gives 466, one at 1000 gives 966 and is held to 960, and one at 50 gives 16 and is raised to
    // 40. Below a width of 80 the left limit wins.
    const qreal x = std::max(std::min(maxX - 34, size.width() - 40), qreal(40));
    // The label is 22 high, so a centre 16 below the edge reaches down to 27; the test asks for
    // 28. On a screen 800 high, a bottom edge at 700 puts the centre at 716, and one at 780 fails
    // the test and puts it at 764, inside the selection.
    const qreal y = maxY + 28 < size.height() ? maxY + 16 : maxY - 16;
    return {x, y};
}

QString OverlayArt::sizeText(const QRectF& selection)
{
    // Rounded before the cast, which would otherwise cut the fraction: 299.6 reads 300, not 299.
    return QStringLiteral("%1 × %2").arg(qint64(rounded(selection.width()))).arg(qint64(rounded(selection.height())));
}

void OverlayArt::paint(QPainter& painter, const QSizeF& size, const QWidget* paintedOn) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    // Under the odd-even rule the selection, lying inside the screen's rectangle, counts twice and
    // stays unfilled. That is what leaves it clear.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(QPointF(0, 0), size));
    if (selection)
        dim.addRect(*selection);
    painter.fillPath(dim, QColor(0, 0, 0, qRound(0.28 * 255)));
    if (selection) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, qRound(0.35 * 255)), 1));
        // A pen 1 wide straddles its path, so this dark line covers 1 to 2 outside the selection
        // and the white one below covers 0 to 1. Neither hides a selected pixel, and the pair
        // shows on light and dark pictures alike.
        painter.drawRect(selection->adjusted(-1.5, -1.5, 1.5, 1.5));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(selection->adjusted(-0.5, -0.5, 0.5, 0.5));
        paintLabel(painter, *selection, size, paintedOn);
    } else {
        if (cursor) {
            // Without antialiasing and with the half added, each line falls on one row or column
            // of pixels instead of blurring over two: 10.4 becomes 10.5. Smoothing is turned back
            // on for the hint's plate.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(QColor(255, 255, 255, qRound(0.75 * 255)), 1));
            const qreal x = rounded(cursor->x()) + 0.5;
            const qreal y = rounded(cursor->y()) + 0.5;
            painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
            painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
            painter.setRenderHint(QPainter::Antialiasing);
        }
        if (showsHint)
            paintHint(painter, size, paintedOn);
    }
    painter.restore();
}

} // namespace Lexmond
