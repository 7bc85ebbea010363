#pragma once

#include <QColor>

namespace Catch {

// The island's own fixed colours. The island draws over any desktop, so it
// does not follow the theme: black and white at set opacities, one teal, the
// dark ink written on that teal, and a few accents of its previews.
struct IslandColors {
    static QColor teal() { return QColor(44, 212, 190); }
    static QColor ink() { return QColor::fromRgbF(0.02f, 0.13f, 0.11f); }
    // A failed job's summary line.
    static QColor coral() { return QColor(255, 112, 84); }
    static QColor pinRed() { return QColor::fromRgbF(1.0f, 0.36f, 0.31f); }
    static QColor penYellow() { return QColor::fromRgbF(1.0f, 0.83f, 0.3f); }
    static QColor frameOrange() { return QColor(255, 176, 64); }

    // White or black at an opacity from 0 to 1 (clamped).
    static QColor white(qreal opacity) { return QColor::fromRgbF(1, 1, 1, unit(opacity)); }
    static QColor black(qreal opacity) { return QColor::fromRgbF(0, 0, 0, unit(opacity)); }
    // A colour at an opacity from 0 to 1 (clamped), replacing its own.
    static QColor at(QColor color, qreal opacity)
    {
        color.setAlphaF(unit(opacity));
        return color;
    }
    // A grey of the given white level, opaque.
    static QColor grey(qreal level) { return QColor::fromRgbF(unit(level), unit(level), unit(level)); }

private:
    static float unit(qreal v) { return v > 1 ? 1.0f : v > 0 ? float(v) : 0.0f; }
};

} // namespace Catch
