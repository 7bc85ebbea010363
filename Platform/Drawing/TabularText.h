#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace Platform {

// Text whose digits all take the same width, so a number that counts up or
// down keeps its place: each digit is centred in a cell as wide as the
// font's widest digit; every other character keeps its own width.
struct TabularText {
    static qreal width(const QString& text, const QFont& font, const QPaintDevice* device);
    // Draws with the left end of the baseline at the point, in the painter's pen.
    static void draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font);
};

} // namespace Platform
