/*
 * Paints a picture of made-up private details on a light and a dark half, then lays the same
 * arrangement of marks over both. The picture comes first, since the document is built around it;
 * without it there is no document. Text is painted in points through a scaled painter, but marks
 * hold picture pixels, so the code doubles a position given in points. The rows of text and the
 * marks that cover them share no constant and must be moved together.
 */
#include "Inkwen/Samples/StyleSheet.h"

#include "Inkwen/Drawing/TextLayout.h"

#include <QPainter>
#include <cmath>

namespace Inkwen {
namespace {

// The sample details a user would hide before sharing, one line each.
const QStringList detailLines{
    QStringLiteral("Invoice 20417 for Maren Holloway"),
    QStringLiteral("Card ending 4821, expires in August"),
    QStringLiteral("Paid on 12 March by bank transfer"),
    QStringLiteral("maren.hollowell@example.com"),
    QStringLiteral("kt_demo_R6wHm1cYd5gTs0jNq3Ue"),
};

std::optional<QImage> sheetPicture()
{
    QImage image(1520, 1060, Picture::format);
    // A QImage whose memory can't be had is null, and a painter can't begin on it.
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(2, 2);
    painter.fillRect(QRectF(0, 0, 380, 530), QColor(0xF6F6F8));
    painter.fillRect(QRectF(380, 0, 380, 530), QColor(0x1F2128));
    for (int i = 0; i < detailLines.size(); ++i) {
        // Rows start at 330, 370, 410, 450 and 490 points. The highlighter, blur and pixelate
        // marks in addHalf are placed to match.
        const double y = 330 + 40 * i;
        TextLayout(detailLines[i], 13, QFont::Medium, QColor(0x1D1D24)).draw(painter, QPointF(20, y));
        TextLayout(detailLines[i], 13, QFont::Medium, QColor(0xF2F2F5)).draw(painter, QPointF(400, y));
    }
    // The painter has to let go of the image before it is moved into the result.
    painter.end();
    return image;
}

// Points are picture pixels. Whatever isn't passed here, such as text and size, keeps its default
// until the caller sets it.
Mark styled(MarkKind kind, MarkColor colour, QList<QPointF> points, Thickness thickness = Thickness::medium)
{
    Mark mark;
    mark.kind = kind;
    mark.style.color = colour;
    mark.style.thickness = thickness;
    mark.points = std::move(points);
    return mark;
}

// The left edge of the half, o, is in points: 0 or 380. Bare y values such as 104 are already
// pixels. On the dark half the first arrow starts at 2 × (380 + 24) = 808.
void addHalf(Document& document, double o, bool dark)
{
    const QList<MarkColor>& colours = MarkColors::all();
    for (int c = 0; c < colours.size(); ++c)
        document.add(styled(MarkKind::arrow, colours[c],
                            {QPointF(2 * (o + 24 + 44 * c), 104), QPointF(2 * (o + 24 + 44 * c + 28), 40)}));

    const MarkColor stroke = dark ? MarkColor::yellow : MarkColor::red;
    const Thickness thicknesses[] = {Thickness::thin, Thickness::medium, Thickness::thick};
    const MarkColor bands[] = {MarkColor::yellow, MarkColor::green, MarkColor::orange};
    for (int j = 0; j < 3; ++j) {
        const double x = 2 * (o + 24 + 120 * j);
        const Thickness t = thicknesses[j];
        document.add(styled(MarkKind::line, stroke, {QPointF(x, 152), QPointF(x + 180, 152)}, t));
        QList<QPointF> wave;
        // 26 points with s running from 0 to 1: 180 pixels across, swinging 16 pixels either side
        // of y = 200.
        for (int k = 0; k <= 25; ++k) {
            const double s = k * 0.04;
            wave.append(QPointF(x + 2 * 90 * s, 2 * (100 + 8 * std::sin(12 * s))));
        }
        document.add(styled(MarkKind::pen, stroke, wave, t));
        document.add(styled(MarkKind::rectangle, stroke, {QPointF(x, 248), QPointF(x + 80, 308)}, t));
        document.add(styled(MarkKind::ellipse, stroke, {QPointF(x + 100, 248), QPointF(x + 180, 308)}, t));
        // The bands lie at 339, 379 and 419 points, across the first three rows of text.
        const double band = 2 * (339 + 40 * j);
        document.add(styled(MarkKind::highlighter, bands[j], {QPointF(2 * (o + 18), band), QPointF(2 * (o + 150), band)}, t));
    }

    Mark box = styled(MarkKind::rectangle, MarkColor::blue, {QPointF(2 * (o + 24), 340), QPointF(2 * (o + 64), 400)});
    box.style.filled = true;
    document.add(box);
    Mark ellipse = styled(MarkKind::ellipse, MarkColor::green, {QPointF(2 * (o + 74), 340), QPointF(2 * (o + 114), 400)});
    ellipse.style.filled = true;
    document.add(ellipse);

    const TextSize sizes[] = {TextSize::small, TextSize::medium, TextSize::large};
    const MarkColor stepColours[] = {MarkColor::red, MarkColor::yellow, MarkColor::black};
    const double radii[] = {22, 30, 42};
    // Centres are 108 pixels apart, more than the two largest radii together (30 + 42).
    for (int s = 0; s < 3; ++s) {
        Mark step = styled(MarkKind::step, stepColours[s], {QPointF(2 * (o + 160 + 54 * s), 372)});
        step.style.textSize = sizes[s];
        step.size = radii[s];
        document.add(step);
    }

    // In points, unlike fontSizes: the rows land at 428, 485.6 and 557.6 pixels, with gaps that
    // grow with the text.
    const double rows[] = {214, 242.8, 278.8};
    const double fontSizes[] = {28, 40, 60};
    const MarkColor backed[] = {MarkColor::blue, MarkColor::yellow, MarkColor::white};
    for (int s = 0; s < 3; ++s) {
        Mark plain = styled(MarkKind::text, dark ? MarkColor::white : MarkColor::red, {QPointF(2 * (o + 24), 2 * rows[s])});
        plain.style.textSize = sizes[s];
        plain.text = QStringLiteral("Plain ") + TextSizes::rawValue(sizes[s]);
        plain.size = fontSizes[s];
        document.add(plain);
        Mark plate = styled(MarkKind::text, backed[s], {QPointF(2 * (o + 210), 2 * rows[s])});
        plate.style.textSize = sizes[s];
        plate.style.backing = true;
        plate.text = QStringLiteral("Backed");
        plate.size = fontSizes[s];
        document.add(plate);
    }

    // In points these cover 446 to 472 and 486 to 512, over the rows at 450 and 490.
    document.add(styled(MarkKind::blur, MarkColor::red, {QPointF(2 * (o + 16), 892), QPointF(2 * (o + 230), 944)}));
    document.add(styled(MarkKind::pixelate, MarkColor::red, {QPointF(2 * (o + 16), 972), QPointF(2 * (o + 250), 1024)}));
}

} // namespace

std::optional<Document> StyleSheet::make()
{
    const auto image = sheetPicture();
    if (!image)
        return std::nullopt;
    Document document(Picture{Picture::nextID(), *image, 2, true});
    addHalf(document, 0, false);
    addHalf(document, 380, true);
    return document;
}

} // namespace Inkwen
