#pragma once

#include <QColor>

namespace Catch {

// The side panel's own fixed colours (it is always dark and follows no theme).
struct SideColors {
    static QColor teal() { return QColor(44, 212, 190); }
    static QColor green() { return QColor(96, 214, 132); }
    static QColor deepGreen() { return QColor::fromRgbF(0.02f, 0.13f, 0.11f); }
    static QColor ink() { return grey(0.05); }
    static QColor grey(double white, double opacity = 1)
    {
        return QColor::fromRgbF(float(white), float(white), float(white), float(opacity));
    }
    static QColor white(double opacity) { return grey(1, opacity); }
    static QColor black(double opacity) { return grey(0, opacity); }
    static QColor tealAt(double opacity)
    {
        QColor c = teal();
        c.setAlphaF(float(opacity));
        return c;
    }
};

} // namespace Catch
