/*
 * Draws lines of text into an image in memory and measures text with the same fonts, so that what
 * a reading of the picture gives can be compared with what was drawn. Drawing and measuring look
 * the face up through one table, so a width measured here fits the line drawn later. A canvas is
 * filled once when made; after that each call paints over what is already there. Reading back
 * needs no canvas, just a finished picture, which goes to the recognizer and comes back as text.
 */
#include "Lexmond/SelfTest/TextCanvas.h"

#include "Lexmond/Engine/Recognizer.h"
#include "Lexmond/SelfTest/Checks.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace Lexmond {

const QList<Faces::Face>& Faces::table()
{
    static const QList<Face> faces = {
        {"Helvetica", "Nimbus Sans", false},
        {"Helvetica-Bold", "Nimbus Sans", true},
        {"HelveticaNeue", "Nimbus Sans", false},
        {"HelveticaNeue-Medium", "Nimbus Sans", false},
        {"HelveticaNeue-Bold", "Nimbus Sans", true},
        {"TimesNewRomanPSMT", "Nimbus Roman", false},
        {"Courier", "Nimbus Mono PS", false},
        {"Menlo-Regular", "DejaVu Sans Mono", false},
        {"Georgia", "DejaVu Serif", false},
        {"Georgia-Bold", "DejaVu Serif", true},
        {".AppleSystemUIFont", "Inter", false},
    };
    return faces;
}

std::optional<QFont> Faces::font(const QString& name, double size)
{
    for (const Face& face : table()) {
        // The whole name has to match, case included, so a bold cut is found through a row of its
        // own and not derived from the regular one.
        if (name != QLatin1String(face.name))
            continue;
        QFont font(QString::fromLatin1(face.family));
        // Pixel sizes are whole numbers: 12.5 becomes 13, for drawing and measuring alike.
        font.setPixelSize(qRound(size));
        font.setBold(face.bold);
        font.setKerning(true);
        return font;
    }
    return std::nullopt;
}

TextCanvas::TextCanvas(int width, int height, const QColor& background)
    : m_image(width, height, QImage::Format_RGBA8888_Premultiplied)
{
    m_image.setColorSpace(QColorSpace::SRgb);
    m_image.fill(background);
}

bool TextCanvas::line(const QString& text, const QString& face, double size, const QColor& colour, double x, double offset)
{
    const auto font = Faces::font(face, size);
    if (!font) {
        return false;
    }
    // Laid out once with the font and the colour, nothing else.
    QTextLayout layout(text, *font);
    QTextCharFormat format;
    format.setForeground(colour);
    layout.setFormats({QTextLayout::FormatRange{0, int(text.size()), format}});
    layout.beginLayout();
    QTextLine row = layout.createLine();
    // One column more than the text has characters, so a long text isn't wrapped. A single row is
    // created, and whatever wrapped past it would not be drawn.
    row.setNumColumns(int(text.size()) + 1);
    layout.endLayout();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The baseline lies offset + ascent below the top edge.
    const double baseline = offset + QFontMetricsF(*font).ascent();
    // The layout is placed by the top of its row, so the row's own ascent is taken off the
    // baseline. With offset 10 and a font ascent of 12 the baseline is 22; a row made taller by a
    // fallback font, with ascent 15, is drawn from 7 and keeps that baseline.
    layout.draw(&painter, QPointF(x, baseline - row.ascent()));
    return true;
}

double TextCanvas::stack(const QStringList& lines, const QString& face, double size, const QColor& colour, double x, double offset)
{
    for (const QString& text : lines) {
        line(text, face, size, colour, x, offset);
        // With a line height of 20 and a start at 10, two lines go to 10 and 34 and the answer is
        // 58. For an unknown face nothing is drawn, but the offset still moves on by 1.2 times the
        // size.
        offset += 1.2 * lineHeight(face, size);
    }
    return offset;
}

void TextCanvas::picture(const QImage& image, const QPointF& at)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(at, image);
}

double TextCanvas::lineHeight(const QString& face, double size)
{
    const auto font = Faces::font(face, size);
    if (!font)
        return size;
    const QFontMetricsF metrics(*font);
    return metrics.ascent() + metrics.descent() + metrics.leading();
}

double TextCanvas::textWidth(const QString& text, const QString& face, double size)
{
    const auto font = Faces::font(face, size);
    return font ? QFontMetricsF(*font).horizontalAdvance(text) : 0;
}

QStringList TextCanvas::wrap(const QString& paragraph, const QString& face, double size, double width)
{
    QStringList lines;
    QString current;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        if (current.isEmpty()) {
            current = word;
        } else if (textWidth(current + u' ' + word, face, size) > width) {
            // The candidate line is measured whole, with its space, because kerning keeps the
            // widths of parts from simply adding up.
            lines.append(current);
            current = word;
        } else {
            current += u' ' + word;
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QString TextCanvas::readBack(const QImage& picture, std::optional<Reading>* reading)
{
    const auto found = Recognizer::read(picture, true);
    // Written on failure too, as none, so the caller doesn't keep an older reading.
    if (reading)
        *reading = found;
    if (!found)
        return failedText();
    return Checks::readText(found->fragments, true);
}

} // namespace Lexmond
