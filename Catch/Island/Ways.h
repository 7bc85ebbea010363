#pragma once

#include "Catch/Engine/NotchChoice.h"

#include <QFont>
#include <QList>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace Catch {

class IslandTime;
class NotchModel;

// The row of buttons of a family tile, one per way (three sizes to fit
// under, say); the current way's capsule is teal with dark text.
struct Ways {
    static constexpr qreal height = 21;
    static constexpr qreal spacing = 3;
    static constexpr qreal textInset = 3;

    // The buttons' frames across a row.
    static QList<QRectF> frames(const QRectF& row, int count);
    // The way shown as current: the aimed way while the tile is lit,
    // otherwise the tile's own job among its ways (the first when it is not
    // there). An aimed way out of range leaves no button on.
    static int current(const NotchModel& model, const NotchChoice& choice, bool lit);
    // A button's words: the way's short label, or its title without one.
    static QString label(const CatchJob& way);
    // The prefix of the moving values of the ways on a tile.
    static QString tracks(int index);
    // The width a button leaves its words.
    static qreal labelRoom(const QRectF& button);
    // The font that sets a label whole within the width: the usual size,
    // shrunk to 70 %, then tighter and lighter, and only then smaller.
    static QFont labelFont(const QString& text, qreal width, const QPaintDevice* device);

    static void paint(QPainter& painter, const NotchModel& model, int index, const NotchChoice& choice, bool lit,
                      const QList<QRectF>& frames, IslandTime& time);
};

} // namespace Catch
