#include "Lexmond/Views/MockDocument.h"

#include "ToolKit/Design/Frost/Frost.h"

#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextOption>

namespace Lexmond {
namespace {

QColor white(qreal level) { return QColor::fromRgbF(float(level), float(level), float(level)); }

QFont face(const QString& family, int size, QFont::Weight weight = QFont::Normal)
{
    QFont font(family);
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

} // namespace

void MockDocument::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}

void MockDocument::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath outline = Platform::ContinuousCorners::path(rect, 12);
    Platform::DropShadow::draw(painter, outline, QColor(0, 0, 0, 102), 24, QPointF(0, 12));
    painter.setClipPath(outline);
    painter.fillRect(rect, Qt::white);

    // Title bar: three window buttons and the file name in the middle.
    const QRectF bar(rect.left(), rect.top(), rect.width(), 38);
    painter.fillRect(bar, white(0.93));
    const QColor buttons[] = {QColor::fromRgbF(1.0f, 0.37f, 0.34f), QColor::fromRgbF(1.0f, 0.74f, 0.18f),
                              QColor::fromRgbF(0.16f, 0.78f, 0.25f)};
    qreal x = bar.left() + 14;
    painter.setPen(Qt::NoPen);
    for (const QColor& colour : buttons) {
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x, bar.center().y() - 6, 12, 12));
        x += 12 + 8;
    }
    const QString inter = ToolKit::Frost::fontFamily(false);
    painter.setFont(face(inter, 12, QFont::Medium));
    painter.setPen(QColor(0x6E, 0x6E, 0x73));
    painter.drawText(bar, Qt::AlignCenter, QStringLiteral("Lecture 4 — recording.mp4"));

    // The page: heading, paragraph, and the video card in the height that is left.
    const QRectF page = QRectF(rect.left(), bar.bottom(), rect.width(), rect.height() - 38).adjusted(32, 32, -32, -32);
    const QString serif = QStringLiteral("DejaVu Serif");
    painter.setPen(white(0.12));
    const QFont heading = face(serif, 30, QFont::Bold);
    painter.setFont(heading);
    const QFontMetricsF headingMetrics(heading);
    const QRectF headingBox(page.left(), page.top(), page.width(), headingMetrics.height());
    painter.drawText(headingBox, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Why the tide comes in twice"));

    const QFont body = face(serif, 17);
    painter.setFont(body);
    const QString paragraph = QStringLiteral(
        "The Moon pulls on the near side of the Earth a little harder than on its centre, and on its centre a little "
        "harder than on the far side. The ocean bulges towards the Moon and, less obviously, away from it. As the Earth "
        "turns under those two bulges, most coasts see two high tides a day.");
    const QFontMetricsF bodyMetrics(body);
    QStringList lines;
    QString current;
    for (const QString& word : paragraph.split(u' ')) {
        const QString tried = current.isEmpty() ? word : current + u' ' + word;
        if (!current.isEmpty() && bodyMetrics.horizontalAdvance(tried) > page.width()) {
            lines.append(current);
            current = word;
        } else {
            current = tried;
        }
    }
    lines.append(current);
    qreal y = headingBox.bottom() + 18;
    for (const QString& line : lines) {
        painter.drawText(QPointF(page.left(), y + bodyMetrics.ascent()), line);
        y += bodyMetrics.height() + 6;
    }
    y += 18 - 6;

    const QRectF card(page.left(), y, page.width(), std::max<qreal>(0, page.bottom() - y));
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(0.1f, 0.16f, 0.3f));
    fill.setColorAt(1, QColor::fromRgbF(0.22f, 0.42f, 0.6f));
    painter.fillPath(Platform::ContinuousCorners::path(card, 8), fill);
    const qreal play = ToolKit::Frost::symbolSide(34);
    ToolKit::Frost::drawSymbol(QStringLiteral("play.fill"), painter,
                               QRectF(card.center().x() - play / 2, card.center().y() - play / 2, play, play), 34,
                               QColor(255, 255, 255, 204));
    const QFont caption = face(inter, 15, QFont::DemiBold);
    painter.setFont(caption);
    painter.setPen(Qt::white);
    const QFontMetricsF captionMetrics(caption);
    painter.drawText(QRectF(card.left(), card.bottom() - 16 - captionMetrics.height(), card.width(), captionMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("High water follows the Moon by about fifty minutes each day"));
    painter.restore();
}

} // namespace Lexmond
