#pragma once

#include "Holdra/Settings/Prefs.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace Platform {
class Screens;
}

namespace Holdra {

// One screen as the shelf is placed on it: its whole frame and its usable
// part, in the shelf's own global frame (origin at the bottom left of the
// first screen, y going up). Everything here is worked out in that frame and
// turned into Qt's desktop frame once, by toQt(), at the window's edge.
struct ScreenShape {
    QRectF frame;
    QRectF visible;

    friend bool operator==(const ScreenShape&, const ScreenShape&) = default;

    // Every screen of the desktop, the first being the one the frame's origin is on.
    static QList<ScreenShape> all(const Platform::Screens& screens);
    // The first shape whose frame holds the point (its left and bottom sides
    // in, its right and top sides out), else the first; none without screens.
    static std::optional<ScreenShape> pick(const QList<ScreenShape>& shapes, const QPointF& point);

    // The shelf's own size for an edge, a size and a number of items.
    static QSizeF shelfSize(Edge edge, ShelfSize size, int count);
    // Where the shelf sits in a usable area, and its window with the
    // 24-point band for the shadow around it.
    static QRectF shelfFrame(const QRectF& visible, Edge edge, ShelfSize size, int count);
    static QRectF windowFrame(const QRectF& visible, Edge edge, ShelfSize size, int count);
    static constexpr qreal margin = 12;
    static constexpr qreal band = 24;

    // Between this frame and Qt's; the span is the Qt y of the first screen's bottom.
    static qreal span(const Platform::Screens& screens);
    static QRectF toQt(const QRectF& rect, qreal span);
    static QPointF fromQt(const QPointF& point, qreal span);
    // How far outside its place the window starts a slide in, and where an edge moves it.
    static constexpr qreal slideOffset = 28;
    static QRectF slidOut(const QRectF& frame, Edge edge);
};

} // namespace Holdra
