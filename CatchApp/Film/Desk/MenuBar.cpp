/*
 * Paints the bar in one pass over its strip. The menus run rightwards from a margin of 22, each
 * placed by the measured width of the one before. The clock is set against the right margin and
 * the symbols then run leftwards from it. The notch comes last and covers whatever lies beneath
 * it.
 */
#include "CatchApp/Film/Desk/MenuBar.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "Platform/Drawing/UnevenCorners.h"

#include <QPainter>
#include <QPainterPath>

namespace CatchApp {

void MenuBar::draw(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, 1512, 32), DeskInk::black(0.16));
    const qreal cy = 16;
    qreal x = 22;
    const QFont plain = DeskInk::font(painter, 13.5, QFont::Medium);
    const QFont bold = DeskInk::font(painter, 13.5, QFont::Bold);
    const QStringList menus{QStringLiteral("Files"), QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                            QStringLiteral("Go"),    QStringLiteral("Window"), QStringLiteral("Help")};
    for (qsizetype i = 0; i < menus.size(); ++i) {
        const QFont& font = i == 0 ? bold : plain;
        // A faint shadow keeps the white words readable on a light wallpaper.
        DeskInk::line(painter, font, DeskInk::black(0.25), menus.at(i), x, cy + 0.6);
        x += DeskInk::line(painter, font, Qt::white, menus.at(i), x, cy) + 20;
    }
    const QString clock = QStringLiteral("Thu 12 Nov  10:41");
    qreal right = 1512 - 22 - DeskInk::width(painter, plain, clock);
    DeskInk::line(painter, plain, DeskInk::black(0.25), clock, right, cy + 0.6);
    DeskInk::line(painter, plain, Qt::white, clock, right, cy);
    const QStringList symbols{QStringLiteral("switch.2"), QStringLiteral("magnifyingglass"), QStringLiteral("wifi"),
                              QStringLiteral("battery.75percent"), QStringLiteral("drop.fill")};
    for (const QString& symbol : symbols) {
        // Each symbol takes a slot of 16 and a gap of 18, so the list reads from right to left,
        // with its first entry beside the clock.
        right -= 18 + 16;
        DeskInk::symbol(painter, symbol, QPointF(right + 8, cy), 15, Qt::white);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The left edge at 663.5 centres the 185-wide notch on 756, half of 1512.
    painter.drawPath(Platform::UnevenCorners::path(QRectF(663.5, 0, 185, 32), {0, 0, 10, 10}));
}

} // namespace CatchApp
