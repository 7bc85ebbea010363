#pragma once

#include "Catch/Island/Header.h"
#include "Catch/Island/TileView.h"
#include "Catch/Panel/NotchTarget.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <optional>

class QPainter;
class QPaintDevice;

namespace Catch {

class IslandTime;
class NotchModel;

// What the open island shows while files are dragged over it: the header,
// then the tiles in rows of four. The face keeps its full size (640 × 384,
// centred under the notch) however far the island has grown, so the tiles
// and the frames they report stay in place while the outline reveals them.
class GridFace {
public:
    struct Layout {
        QRectF face;
        QRectF header;
        QList<TileView::Layout> tiles;
    };

    // Tiles in index order, row by row: ⌈n / 4⌉ rows, every row full but the last.
    static QList<QList<int>> rows(int count);
    static Layout layout(const NotchModel& model, const QPaintDevice* device);
    // The frames of tiles and ways the face reports, in panel coordinates.
    static QHash<NotchTarget, QRectF> frames(const Layout& layout);

    // paintedOn: the widget painted, which hears of the header's texts.
    // leaveOut: a tile not drawn (drawn over the rest later, as the aimed
    // tile is drawn last).
    void paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time,
               const QWidget* paintedOn = nullptr, std::optional<int> leaveOut = std::nullopt);

private:
    Header m_header;
    // What each tile kept of itself at the last refresh, by index.
    QHash<int, TileView::Kept> m_kept;
};

} // namespace Catch
