#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace ToolKit {

// Text whose digits all take the width of the widest digit, so numbers that
// change do not make their neighbours jump. (The font's own tabular figures
// cannot be switched on through this Qt.)
struct MonoDigits {
    static qreal width(const QFont& font, const QString& text);
    // Draws the text on one line inside the rectangle, aligned as asked.
    static void draw(QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment alignment,
                     const QString& text);
};

} // namespace ToolKit
