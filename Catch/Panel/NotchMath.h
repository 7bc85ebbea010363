#pragma once

#include "Catch/Panel/NotchSpot.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace Catch {

// The pure geometry of the island around the pointer, in panel coordinates
// (x from the panel's left edge, the notch's centre at 430; y down from the
// top of the screen). Callable from any thread.
struct NotchMath {
    // The liquid drop under the notch: its centre and radius; radius 0 is no drop.
    struct Drop {
        qreal x = 0;
        qreal y = 0;
        qreal r = 0;

        friend bool operator==(const Drop&, const Drop&) = default;
    };

    // The island's rectangle for a size: hanging from the top, centred under the notch.
    static QRectF island(const QSizeF& size);
    // The pointer is well away from the open island (80 points beyond it).
    static bool hasLeft(const QPointF& point);
    // The pointer is in the opening zone under the notch.
    static bool inZone(const QPointF& point, const NotchSpot& notch);
    // How close the pointer is to the notch, 0 to 1.
    static qreal nearness(const QPointF& point, const NotchSpot& notch);
    // How far the island has grown from the notch's height towards the target's, 0 to 1.
    static qreal solidity(qreal height, const NotchSpot& notch, const QSizeF& target);
    // The drop for a pointer position.
    static Drop drop(const QPointF& point, const NotchSpot& notch);
    // How far a tile moves aside for the aimed tile.
    static QSizeF makeRoom(int tile, std::optional<int> aimed);
    // Seconds after the deal at which a tile arrives: the middle of the first
    // row first, then its sides, then the second row the same way.
    static double arrival(int tile);
};

} // namespace Catch
