#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

namespace Catch {

// The island's type: Inter at sizes in logical pixels, the same on screen
// and in pictures, and the few ways the island sets a line of text.
struct IslandText {
    static constexpr const char* family = "Inter";

    static QFont font(qreal pixels, QFont::Weight weight, const QPaintDevice* device, qreal kerning = 0);

    // The height of one line of the font.
    static qreal lineHeight(const QFont& font, const QPaintDevice* device);
    static qreal width(const QString& text, const QFont& font, const QPaintDevice* device);
    // The text cut to the width with an ellipsis when it does not fit.
    static QString elided(const QString& text, const QFont& font, const QPaintDevice* device, qreal width);
    // The text broken into at most maxLines lines of the width, the last one
    // cut with an ellipsis when the text goes on.
    static QStringList wrapped(const QString& text, const QFont& font, const QPaintDevice* device, qreal width,
                               int maxLines);

    // Draws lines one under another from the top of the rectangle, each
    // aligned within its width (Qt::AlignLeft, AlignRight or AlignHCenter).
    static void draw(QPainter& painter, const QRectF& rect, const QStringList& lines, const QFont& font,
                     const QColor& color, Qt::Alignment alignment = Qt::AlignLeft);
};

} // namespace Catch
