/*
 * Paints a web page with a form and a drop area inside the shared desk window, and decides what
 * the page says about a file that has arrived. The scene's string picks one set of texts and
 * limits, and both the drop area's note and the button's strength come from checking the file
 * against that set, so the two agree. Drawing goes through two callbacks that the window frame
 * calls in turn, first for the toolbar, then for the page. Nothing is remembered between calls:
 * the picture follows from the layout, the state and the accent colour passed in.
 */
#include "CatchApp/Film/Desk/BrowserWindow.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "CatchApp/Film/Desk/DeskWindow.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace CatchApp {
namespace {

// The page's colour for a file it turns away.
QColor refused() { return DeskInk::rgb(0.8, 0.16, 0.12); }

void drawBrowserToolbar(QPainter& painter, const QRectF& bar, const BrowserWindow::Words& words)
{
    const qreal cy = bar.center().y();
    qreal x = bar.left() + 2;  // 18 from the window's edge
    DeskInk::symbol(painter, QStringLiteral("chevron.left"), QPointF(x + 7, cy), 14, DeskInk::black(0.45));
    x += 14 + 14;
    DeskInk::symbol(painter, QStringLiteral("chevron.right"), QPointF(x + 7, cy), 14, DeskInk::black(0.20));
    x += 14 + 14;
    const qreal share = 14;
    // The field takes what the symbols leave. In the 668 wide window the bar is 572 wide: x stands
    // 58 in, and a gap of 14 and the share symbol's 14 go off the right, leaving 486.
    const QRectF address(x, cy - 15, bar.right() - x - 14 - share, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DeskInk::black(0.055));
    painter.drawPath(Platform::ContinuousCorners::path(address, 9));
    const QFont font = DeskInk::font(painter, 12.5);
    const qreal textWidth = DeskInk::width(painter, font, words.host);
    // Lock (10), gap (6) and host are centred as one group, so the lock's centre is at start + 5
    // and the text begins at start + 16.
    const qreal start = address.center().x() - (10 + 6 + textWidth) / 2;
    DeskInk::symbol(painter, QStringLiteral("lock.fill"), QPointF(start + 5, cy), 10, DeskInk::black(0.65));
    DeskInk::line(painter, font, DeskInk::black(0.65), words.host, start + 16, cy);
    DeskInk::symbol(painter, QStringLiteral("square.and.arrow.up"), QPointF(bar.right() - share / 2, cy), 14,
                    DeskInk::black(0.45));
}

// A label and its box with the value.
qreal drawFormField(QPainter& painter, qreal x, qreal y, qreal width, const QString& label, const QString& value)
{
    const QFont labelFont = DeskInk::font(painter, 13, QFont::DemiBold);
    const qreal labelHeight = QFontMetricsF(labelFont, painter.device()).height();
    DeskInk::box(painter, labelFont, DeskInk::black(0.8), QRectF(x, y, width, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 label);
    const QRectF box(x, y + labelHeight + 6, width, 38);
    Platform::ContinuousCorners::innerBorder(painter, box, 9, 1, DeskInk::black(0.16));
    DeskInk::line(painter, DeskInk::font(painter, 14), DeskInk::black(0.85), value, box.left() + 12, box.center().y());
    // The height used, without a gap below, so that the caller can stack fields; it must follow
    // any change to the box above.
    return labelHeight + 6 + 38;
}

// Draws either the arrived file or the prompt, never both; the fill and outline beneath depend on
// hover alone.
void drawDropArea(QPainter& painter, const QRectF& zone, const DeskLayout& layout, const DeskState& state,
                  const QColor& green, const BrowserWindow::Words& words)
{
    const QPainterPath shape = Platform::ContinuousCorners::path(zone, 14);
    QColor fill = green;
    fill.setAlphaF(0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.hover ? fill : DeskInk::black(0.025));
    painter.drawPath(shape);
    if (state.hover) {
        Platform::ContinuousCorners::innerBorder(painter, zone, 14, 2, green);
    } else {
        QPen dashed(DeskInk::black(0.22), 1.5);
        // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes of 7 points and gaps of
        // 5.
        dashed.setDashPattern({7 / 1.5, 5 / 1.5});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // A stroke straddles its path. Moving the path in by half the pen, 0.75, keeps the line
        // inside the zone, and the radius shrinks alike from 14 to 13.25.
        painter.drawPath(Platform::ContinuousCorners::path(zone.adjusted(0.75, 0.75, -0.75, -0.75), 13.25));
    }
    const bool folder = layout.scene == QStringLiteral("folder");
    if (state.delivered) {
        const Delivered& delivered = *state.delivered;
        const double p = delivered.progress;
        painter.save();
        // Only the opacity is clamped. The slide and the scale use progress as it comes, so 1.1
        // would lift the file 0.8 above its resting place and enlarge the thumbnail to 1.04.
        painter.setOpacity(std::clamp(p, 0.0, 1.0));
        painter.translate(0, (1 - p) * 8);
        const QRectF thumb(zone.left() + 22, zone.center().y() - 42, 84, 84);
        painter.save();
        const qreal scale = 0.6 + 0.4 * p;
        // Scaling between these two moves keeps the thumbnail's centre in place; the clip is set
        // afterwards so that its rounded corners scale too.
        painter.translate(thumb.center());
        painter.scale(scale, scale);
        painter.translate(-thumb.center());
        painter.setClipPath(Platform::ContinuousCorners::path(thumb, 10), Qt::IntersectClip);
        if (delivered.picture.isNull()) {
            painter.fillRect(thumb, DeskInk::black(0.10));
        } else {
            // The picture covers the square and the clip cuts the excess: 1200 × 800 becomes 126 ×
            // 84, losing 21 on the left and on the right.
            QSizeF covered = delivered.picture.size().toSizeF();
            covered.scale(thumb.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(thumb.center().x() - covered.width() / 2, thumb.center().y() - covered.height() / 2,
                                     covered.width(), covered.height()),
                              delivered.picture);
        }
        // Ends the thumbnail's scale and clip only; the texts still fade and slide with the outer
        // state.
        painter.restore();
        const qreal x = thumb.right() + 16;
        const qreal width = zone.right() - 22 - x;
        const QFont nameFont = DeskInk::font(painter, 14, QFont::DemiBold);
        const QFont sizeFont = DeskInk::font(painter, 13);
        const QFont noteFont = DeskInk::font(painter, 13, QFont::DemiBold);
        const qreal h1 = QFontMetricsF(nameFont, painter.device()).height();
        const qreal h2 = QFontMetricsF(sizeFont, painter.device()).height();
        const qreal h3 = QFontMetricsF(noteFont, painter.device()).height();
        // Centres the three lines as a block; the 8 is the two gaps of 4 added below.
        qreal y = zone.center().y() - (h1 + h2 + h3 + 8) / 2;
        const QFontMetricsF nameMetrics(nameFont, painter.device());
        // Eliding in the middle keeps the file's ending readable, which is what the verdict may be
        // about.
        DeskInk::line(painter, nameFont, Qt::black, nameMetrics.elidedText(delivered.name, Qt::ElideMiddle, width), x,
                      y + h1 / 2);
        y += h1 + 4;
        DeskInk::line(painter, sizeFont, DeskInk::black(0.55), delivered.size, x, y + h2 / 2);
        y += h2 + 4;
        const BrowserWindow::Verdict said = BrowserWindow::verdict(layout.scene, delivered);
        const QColor tone = said.accepted ? green : refused();
        DeskInk::symbol(painter, said.accepted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                        QPointF(x + 7, y + h3 / 2), 13, tone);
        DeskInk::line(painter, noteFont, tone, said.text, x + 18, y + h3 / 2);
        painter.restore();
        return;
    }
    const QFont prompt = DeskInk::font(painter, 13.5, QFont::Medium);
    const qreal promptHeight = QFontMetricsF(prompt, painter.device()).height();
    // Centres symbol (28), gap (8) and prompt as a block; the text therefore starts 36 below its
    // top.
    const qreal top = zone.center().y() - (28 + 8 + promptHeight) / 2;
    DeskInk::symbol(painter, folder ? QStringLiteral("doc.badge.plus") : QStringLiteral("photo.badge.plus"),
                    QPointF(zone.center().x(), top + 14), 28, state.hover ? green : DeskInk::black(0.35));
    DeskInk::box(painter, prompt, DeskInk::black(0.55), QRectF(zone.left(), top + 36, zone.width(), promptHeight),
                 Qt::AlignCenter, words.empty);
}

} // namespace

// Any scene other than "folder" gets the library form, so no name is rejected here.
BrowserWindow::Words BrowserWindow::words(const QString& scene)
{
    if (scene == QStringLiteral("folder")) {
        // The values fill Words by position. Nearly all are strings, so reordering its fields
        // would compile and put texts in the wrong places. The limit is repeated in the help text
        // and in the verdict's words, and all three must change together.
        return {QStringLiteral("pakvelo.example/send"),
                QStringLiteral("PAKVELO"),
                QStringLiteral("Send a file to Anouk"),
                QStringLiteral("To"),
                QStringLiteral("anouk.verhaal@example.com"),
                QStringLiteral("Message"),
                QStringLiteral("All the photos from Goa!"),
                QStringLiteral("Your file"),
                QStringLiteral("One file, up to 100 MB"),
                QStringLiteral("Drop a file here"),
                QStringLiteral("Send"),
                100'000'000,
                {}};
    }
    return {QStringLiteral("forms.oskamere.example/apply"),
            QStringLiteral("OSKAMERE LIBRARY"),
            QStringLiteral("Apply for a library card"),
            QStringLiteral("Full name"),
            QStringLiteral("Tomas Ridell"),
            QStringLiteral("Email"),
            QStringLiteral("tomas.ridell@example.net"),
            QStringLiteral("Your photo"),
            QStringLiteral("A JPG, no bigger than 200 KB"),
            QStringLiteral("Drop your photo here"),
            QStringLiteral("Submit application"),
            200'000,
            {QStringLiteral("jpg"), QStringLiteral("jpeg")}};
}

// The ending is checked before the size, so a file that fails both is told about its ending.
BrowserWindow::Verdict BrowserWindow::verdict(const QString& scene, const Delivered& file)
{
    const Words page = words(scene);
    const bool folder = scene == QStringLiteral("folder");
    // The part after the last dot, in lower case: "Me.JPG" gives "jpg". A name without a dot comes
    // back whole, so a file called just "jpg" would match; the test for a dot below turns it away.
    const QString ending = file.name.section(u'.', -1).toLower();
    if (!page.endings.isEmpty() && (!file.name.contains(u'.') || !page.endings.contains(ending)))
        return {false, QStringLiteral("That isn't a JPG")};
    // A file of unknown size passes. The limit itself is allowed: 200'000 bytes are accepted by
    // the form, 200'001 are not.
    if (file.bytes && *file.bytes > page.largest)
        return {false, folder ? QStringLiteral("Too big: up to 100 MB") : QStringLiteral("Too big: 200 KB at most")};
    return {true, folder ? QStringLiteral("Ready to send") : QStringLiteral("Looks good")};
}

void BrowserWindow::draw(QPainter& painter, const DeskLayout& layout, const DeskState& state, const QColor& green)
{
    const Words texts = words(layout.scene);
    // The title can stay empty because a toolbar is given, and the window draws one or the other.
    DeskWindow::draw(
        painter, layout.destination, QString(),
        [&](QPainter& p, const QRectF& bar) { drawBrowserToolbar(p, bar, texts); },
        [&](QPainter& p, const QRectF& area) {
            // These margins repeat those of the layout's drop zone (44 at the left, 88 in all),
            // which keeps the form and the drop area aligned.
            const qreal x = area.left() + 44;
            const qreal width = area.width() - 88;
            qreal y = area.top() + 30;
            const QFont brand = DeskInk::font(p, 11.5, QFont::Black, 1.2);
            const qreal brandHeight = QFontMetricsF(brand, p.device()).height();
            DeskInk::box(p, brand, green, QRectF(x, y, width, brandHeight), Qt::AlignLeft | Qt::AlignVCenter, texts.brand);
            y += brandHeight + 18;
            const QFont heading = DeskInk::font(p, 27, QFont::Bold);
            const qreal headingHeight = QFontMetricsF(heading, p.device()).height();
            DeskInk::box(p, heading, Qt::black, QRectF(x, y, width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         texts.heading);
            y += headingHeight + 18;
            y += drawFormField(p, x, y, width, texts.first, texts.firstValue) + 18;
            // The height is not needed here: what follows is placed from the drop zone, not from
            // y. Taller fields above would run into the label instead of pushing it down.
            drawFormField(p, x, y, width, texts.second, texts.secondValue);

            // The drop area lies where the layout says the zone is; its label
            // and hint stand just above it.
            const QRectF zone = layout.dropZone;
            const QFont help = DeskInk::font(p, 12.5);
            const QFont label = DeskInk::font(p, 13, QFont::DemiBold);
            const qreal helpHeight = QFontMetricsF(help, p.device()).height();
            const qreal labelHeight = QFontMetricsF(label, p.device()).height();
            // Placed upwards from the zone: the hint ends 6 above it, and the label ends 6 above
            // the hint.
            const qreal helpTop = zone.top() - 6 - helpHeight;
            DeskInk::box(p, help, DeskInk::black(0.5), QRectF(x, helpTop, width, helpHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, texts.help);
            DeskInk::box(p, label, DeskInk::black(0.8), QRectF(x, helpTop - 6 - labelHeight, width, labelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, texts.label);
            drawDropArea(p, zone, layout, state, green, texts);

            const QFont buttonFont = DeskInk::font(p, 14, QFont::DemiBold);
            const QRectF button(x, zone.bottom() + 18, DeskInk::width(p, buttonFont, texts.button) + 44, 40);
            QColor fill = green;
            // The button is at full strength only for an accepted file, from the first frame it is
            // delivered, whatever its progress. Without a file, or with a refused one, it stays at
            // 0.35.
            fill.setAlphaF(state.delivered && verdict(layout.scene, *state.delivered).accepted ? 1.0 : 0.35);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(Platform::ContinuousCorners::pill(button));
            DeskInk::box(p, buttonFont, Qt::white, button, Qt::AlignCenter, texts.button);
        });
}

} // namespace CatchApp
