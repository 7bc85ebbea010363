#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace CatchApp {

// Text, symbols and colours as the film's desk pictures draw them: the
// system font at a size in points, black or white at an opacity, symbols
// from the program's symbol table. Sizes are in desk points whatever the
// picture's pixel density.
struct DeskInk {
    // sRGB components at an opacity.
    static QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(r, g, b, a); }
    static QColor black(double a) { return QColor::fromRgbF(0, 0, 0, a); }
    static QColor white(double w, double a = 1) { return QColor::fromRgbF(w, w, w, a); }
    // The accent of the destination windows.
    static QColor green() { return rgb(0.05, 0.45, 0.4); }
    static QColor teal() { return rgb(0.05, 0.48, 0.43); }

    static QFont font(const QPainter& painter, qreal size, QFont::Weight weight = QFont::Normal, qreal spacing = 0);
    // The width the text takes in the font.
    static qreal width(const QPainter& painter, const QFont& font, const QString& text);
    // One line of text with its left end at x, vertically centred on y; the width it took.
    static qreal line(QPainter& painter, const QFont& font, const QColor& colour, const QString& text, qreal x,
                      qreal centreY);
    // Text in a box with Qt's alignment flags (wrapping with Qt::TextWordWrap).
    static void box(QPainter& painter, const QFont& font, const QColor& colour, const QRectF& rect, int flags,
                    const QString& text);
    // A symbol centred on a point, `size` points tall.
    static void symbol(QPainter& painter, const QString& name, const QPointF& centre, qreal size, const QColor& colour);
};

} // namespace CatchApp
