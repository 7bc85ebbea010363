/*
 * Paints the mail window from the scene's texts and the desk's state. The shared window code draws
 * the frame and calls back twice, once for the title bar and once for the area below it. The area
 * is stacked downwards: two header rows, the body, then the attachment card, which takes its place
 * from the height the body reports. Hover and delivery exclude each other, with delivery winning.
 */
#include "CatchApp/Film/Desk/MailWindow.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "CatchApp/Film/Desk/DeskWindow.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace CatchApp {
namespace {

// The value starts 8 points after the measured end of its label, so "To:" and "Subject:" need no
// shared column. The hairline starts at the text's margin and runs on to the right edge.
void drawHeaderRow(QPainter& painter, const QRectF& row, const QString& label, const QString& value)
{
    const QFont font = DeskInk::font(painter, 13.5);
    const qreal used = DeskInk::line(painter, font, DeskInk::black(0.45), label, row.left() + 22, row.center().y());
    DeskInk::line(painter, font, DeskInk::black(0.85), value, row.left() + 22 + used + 8, row.center().y());
    painter.fillRect(QRectF(row.left() + 22, row.bottom() - 1, row.width() - 22, 1), DeskInk::black(0.07));
}

// The body's lines, each 3 points further apart than the font's own spacing.
qreal drawMailBody(QPainter& painter, const QString& text, qreal x, qreal y)
{
    const QFont font = DeskInk::font(painter, 14);
    const QFontMetricsF metrics(font, painter.device());
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        DeskInk::line(painter, font, DeskInk::black(0.85), line, x, y + metrics.height() / 2);
        y += metrics.height() + 3;
    }
    // The gap after the last line is taken off: five lines with a font height of 17 give 5 × 20 -
    // 3 = 97. An empty text still splits into one line, so the result is one font height and not a
    // negative number.
    return lines.size() * (metrics.height() + 3) - 3;
}

// Progress drives the opacity, a slide up from 8 points below, and the thumbnail's growth from
// 0.6. Only the opacity is clamped, so a progress of 1.1 puts the card 0.8 points above its place
// and the thumbnail at 1.04.
void drawAttachmentCard(QPainter& painter, const QRectF& slot, const Delivered& delivered)
{
    const double p = delivered.progress;
    painter.save();
    painter.setOpacity(std::clamp(p, 0.0, 1.0));
    painter.translate(0, (1 - p) * 8);
    // The height is the 64-point thumbnail plus 14 above and below, 92 in all; the slot gives only
    // the position and the width.
    const QRectF card(slot.left(), slot.top(), slot.width(), 64 + 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DeskInk::black(0.035));
    painter.drawPath(Platform::ContinuousCorners::path(card, 14));
    const QRectF thumb(card.left() + 14, card.top() + 14, 64, 64);
    painter.save();
    const qreal scale = 0.6 + 0.4 * p;
    // Moving the origin to the thumbnail's centre and back makes it grow from its middle instead
    // of from the window's corner.
    painter.translate(thumb.center());
    painter.scale(scale, scale);
    painter.translate(-thumb.center());
    if (delivered.picture.isNull()) {
        DeskInk::symbol(painter, QStringLiteral("doc.fill"), thumb.center(), 64, Qt::black);
    } else {
        QSizeF fitted = delivered.picture.size().toSizeF();
        // The whole picture fits inside the square: 200 × 100 becomes 64 × 32, centred by the
        // rectangle below.
        fitted.scale(thumb.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(thumb.center().x() - fitted.width() / 2, thumb.center().y() - fitted.height() / 2,
                                 fitted.width(), fitted.height()),
                          delivered.picture);
    }
    painter.restore();
    const QFont nameFont = DeskInk::font(painter, 13.5, QFont::DemiBold);
    const QFont sizeFont = DeskInk::font(painter, 12.5);
    const qreal h1 = QFontMetricsF(nameFont, painter.device()).height();
    const qreal h2 = QFontMetricsF(sizeFont, painter.device()).height();
    const qreal x = thumb.right() + 14;
    // Name and size are centred as one block. Text is placed by the middle of its line, hence the
    // half heights further down.
    const qreal top = card.center().y() - (h1 + 3 + h2) / 2;
    const QString name = QFontMetricsF(nameFont, painter.device()).elidedText(delivered.name, Qt::ElideMiddle,
                                                                               card.right() - 14 - x);
    DeskInk::line(painter, nameFont, Qt::black, name, x, top + h1 / 2);
    DeskInk::line(painter, sizeFont, DeskInk::black(0.55), delivered.size, x, top + h1 + 3 + h2 / 2);
    painter.restore();
}

} // namespace

// The match is exact, and a scene other than these two gets the photo mail. The line breaks in the
// body are the ones drawn, since nothing wraps it to the window's width.
MailWindow::Texts MailWindow::texts(const QString& scene)
{
    if (scene == QStringLiteral("pdf"))
        return {QStringLiteral("Mira Okafor"), QStringLiteral("Invoice and receipt"),
                QStringLiteral("Hi Mira,\n\nHere are the invoice and the receipt for November, in one file.\n\nThanks,\nJon")};
    if (scene == QStringLiteral("video"))
        return {QStringLiteral("Support"), QStringLiteral("The export button does nothing"),
                QStringLiteral("Hi,\n\nHere's a recording of what happens when I click Export.\n\nJon")};
    return {QStringLiteral("Anouk"), QStringLiteral("Goa photos!"),
            QStringLiteral("All the photos from the trip are in here.\n\nJon")};
}

void MailWindow::draw(QPainter& painter, const DeskLayout& layout, const DeskState& state, const QColor& green)
{
    const Texts words = texts(layout.scene);
    DeskWindow::draw(
        painter, layout.destination, QString(),
        [&](QPainter& p, const QRectF& bar) {
            DeskInk::box(p, DeskInk::font(p, 13, QFont::DemiBold), DeskInk::black(0.8), bar, Qt::AlignCenter,
                         words.subject);
            // The send symbol turns green as soon as a delivery exists, whatever its progress.
            DeskInk::symbol(p, QStringLiteral("paperplane.fill"), QPointF(bar.right() - 8, bar.center().y()), 15,
                            state.delivered ? green : DeskInk::black(0.30));
        },
        [&](QPainter& p, const QRectF& area) {
            drawHeaderRow(p, QRectF(area.left(), area.top(), area.width(), 40), QStringLiteral("To:"), words.recipient);
            drawHeaderRow(p, QRectF(area.left(), area.top() + 40, area.width(), 40), QStringLiteral("Subject:"),
                          words.subject);
            const QRectF body(area.left(), area.top() + 80, area.width(), area.height() - 80);
            const qreal x = body.left() + 22;
            const qreal used = drawMailBody(p, words.body, x, body.top() + 18);
            // The card starts 16 points below the text, so a longer body pushes it down. The 44
            // taken off the width is the margin of 22 on both sides.
            if (state.delivered)
                drawAttachmentCard(p, QRectF(x, body.top() + 18 + used + 16, body.width() - 44, 96), *state.delivered);
            // Once the file is delivered the glow stays off, even if the hover flag is still set.
            if (state.hover && !state.delivered) {
                const QRectF glow = body.adjusted(10, 8, -10, -8);
                QColor fill = green;
                fill.setAlphaF(0.05);
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawPath(Platform::ContinuousCorners::path(glow, 12));
                QColor line = green;
                line.setAlphaF(0.8);
                Platform::ContinuousCorners::innerBorder(p, glow, 12, 2, line);
            }
        });
}

} // namespace CatchApp
