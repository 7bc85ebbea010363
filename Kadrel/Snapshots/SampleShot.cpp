/*
 * Paints a made-up dashboard with QPainter: sidebar, headings, three figure cards and a bar chart,
 * later shapes covering earlier ones. Coordinates are points on an 800 x 500 canvas that the
 * painter doubles to 1600 x 1000 pixels. draw gives the bare image and make wraps it in a Shot; a
 * null image is passed on as no shot.
 */
#include "Kadrel/Snapshots/SampleShot.h"

#include "Kadrel/Engine/Bitmap.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace Kadrel {
namespace {

const QColor kPage(255, 255, 255);
const QColor kSidebar(243, 244, 247);
const QColor kAccent(91, 91, 214);
const QColor kDark(29, 29, 36);
const QColor kGrey(124, 128, 144);
const QColor kInactive(195, 199, 209);
const QColor kCard(247, 248, 250);
const QColor kBorder(228, 230, 236);
const QColor kGrid(238, 240, 244);
const QColor kRising(31, 157, 85);
const QColor kFalling(214, 69, 69);

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, const QColor& color, double radius)
{
    // Half the shorter side is the largest radius used, and a negative one becomes 0.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    // text leaves its own pen set on the shared painter, which would otherwise outline this shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, r, r);
}

// Text with its top left corner at the point, in the interface's font.
void text(QPainter& painter, const QString& words, const QPointF& at, double size, QFont::Weight weight,
          const QColor& color)
{
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(size);
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // drawText takes the baseline, so the ascent is added to make the point the top of the text.
    painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), words);
}

} // namespace

QImage SampleShot::draw()
{
    QImage image = Bitmap::make(1600, 1000);
    if (image.isNull())
        return {};
    // One point of the drawing is one pixel at 72 dpi, two in the picture.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Text is doubled along with the shapes: at 72 dpi a 14 point font is 14 units, and so 28
    // pixels in the picture.
    painter.scale(2, 2);

    painter.fillRect(QRectF(0, 0, 800, 500), kPage);
    painter.fillRect(QRectF(0, 0, 190, 500), kSidebar);
    fillRoundedRect(painter, {20, 22, 22, 22}, kAccent, 6);
    text(painter, QStringLiteral("Rezuvidid"), {50, 23}, 14, QFont::DemiBold, kDark);

    const char* rows[] = {"Overview", "Customers", "Orders", "Reports", "Settings"};
    for (int i = 0; i < 5; ++i) {
        // The rows start at 70, 104, 138, 172 and 206.
        const double y = 70 + 34 * i;
        const bool selected = i == 0;
        if (selected)
            fillRoundedRect(painter, {10, y - 6, 170, 28}, faded(kAccent, 0.12), 7);
        fillRoundedRect(painter, {20, y + 1, 14, 14}, selected ? kAccent : kInactive, 4);
        text(painter, QString::fromLatin1(rows[i]), {44, y}, 12.5, selected ? QFont::DemiBold : QFont::Normal,
             selected ? kAccent : kDark);
    }

    text(painter, QStringLiteral("Overview"), {218, 22}, 22, QFont::Bold, kDark);
    text(painter, QStringLiteral("Last 30 days"), {218, 52}, 12, QFont::Normal, kGrey);
    fillRoundedRect(painter, {706, 26, 76, 28}, kAccent, 7);
    text(painter, QStringLiteral("Export"), {725, 32}, 12, QFont::DemiBold, Qt::white);

    struct Figure {
        const char* label;
        const char* figure;
        QString change;
        bool rising;
    };
    const Figure figures[] = {{"Revenue", "$48,290", QStringLiteral("+12.4%"), true},
                              {"Orders", "1,204", QStringLiteral("+3.1%"), true},
                              {"Refunds", "18", QStringLiteral("\u22120.6%"), false}};
    for (int i = 0; i < 3; ++i) {
        // Cards are 176 wide and 14 apart: they start at 218, 408 and 598, and the last ends at
        // 774.
        const double x = 218 + 190 * i;
        fillRoundedRect(painter, {x, 92, 176, 84}, kCard, 10);
        text(painter, QString::fromLatin1(figures[i].label), {x + 14, 104}, 11, QFont::Normal, kGrey);
        text(painter, QString::fromLatin1(figures[i].figure), {x + 14, 121}, 22, QFont::DemiBold, kDark);
        text(painter, figures[i].change, {x + 14, 152}, 11, QFont::Medium, figures[i].rising ? kRising : kFalling);
    }

    fillRoundedRect(painter, {218, 194, 564, 280}, kBorder, 10);
    // A second fill, one point smaller on each side, leaves a 1-point ring of the border colour;
    // radius 9 instead of 10 keeps the ring even round the corners.
    fillRoundedRect(painter, {219, 195, 562, 278}, kPage, 9);
    text(painter, QStringLiteral("Revenue by week"), {234, 208}, 13, QFont::DemiBold, kDark);
    // The lines stand 60 points apart above the baseline at 448, at thirds of the 180 points a bar
    // of value 1 would take.
    for (double y : {388.0, 328.0, 268.0})
        painter.fillRect(QRectF(234, y, 532, 1), kGrid);
    const double values[] = {0.34, 0.42, 0.38, 0.55, 0.49, 0.63, 0.58, 0.72, 0.66, 0.81, 0.77, 0.94};
    for (int j = 0; j < 12; ++j) {
        const double h = 180 * values[j];
        // Bars grow up from 448: 0.94 is 169.2 high and starts at 278.8. The last bar alone has
        // the full accent colour.
        fillRoundedRect(painter, {242.0 + 44 * j, 448 - h, 28, h}, j == 11 ? kAccent : faded(kAccent, 0.35), 5);
    }
    painter.fillRect(QRectF(234, 448, 532, 1), kBorder);
    // Ends the drawing before the image is returned, as the painter would otherwise still be
    // active on it.
    painter.end();
    return image;
}

std::optional<Shot> SampleShot::make()
{
    const QImage image = draw();
    if (image.isNull())
        return std::nullopt;
    // The 2 is given by hand, since the image's own 72 dpi would work out as 1.
    return Shot::fromImage(image, QStringLiteral("Sample"), 2);
}

} // namespace Kadrel
