#include "Catch/Island/GridFace.h"

#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchModel.h"

#include <algorithm>

namespace Catch {
namespace {

constexpr int kPerRow = 4;
constexpr qreal kBelowHeader = 12;
// The header starts this far below the notch, or below 24 points for a shallower one.
constexpr qreal kBelowNotch = 8;
constexpr qreal kShallowest = 24;

} // namespace

QList<QList<int>> GridFace::rows(int count)
{
    QList<QList<int>> rows;
    for (int first = 0; first < count; first += kPerRow) {
        QList<int> row;
        for (int i = first; i < std::min(count, first + kPerRow); ++i)
            row << i;
        rows << row;
    }
    return rows;
}

GridFace::Layout GridFace::layout(const NotchModel& model, const QPaintDevice* device)
{
    Layout l;
    l.face = NotchMath::island(NotchLayout::open);
    const qreal top = std::max(model.notch().size.height(), kShallowest) + kBelowNotch;
    const qreal left = l.face.left() + NotchLayout::side;
    l.header = QRectF(left, top, l.face.width() - 2 * NotchLayout::side, Header::height);
    const qreal tilesTop = l.header.bottom() + kBelowHeader;
    const QSizeF tile = NotchLayout::tile;
    int rowNumber = 0;
    for (const QList<int>& row : rows(int(model.choices().size()))) {
        for (int column = 0; column < row.size(); ++column) {
            const QRectF frame(left + column * (tile.width() + NotchLayout::gap),
                               tilesTop + rowNumber * (tile.height() + NotchLayout::gap), tile.width(), tile.height());
            l.tiles << TileView::layout(model, row[column], frame, device);
        }
        ++rowNumber;
    }
    return l;
}

QHash<NotchTarget, QRectF> GridFace::frames(const Layout& layout)
{
    QHash<NotchTarget, QRectF> frames;
    for (const TileView::Layout& tile : layout.tiles) {
        frames.insert(NotchTarget::tileAt(tile.index), tile.frame);
        for (int j = 0; j < tile.ways.size(); ++j)
            frames.insert(NotchTarget::wayAt(tile.index, j), tile.ways[j]);
    }
    return frames;
}

void GridFace::paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time,
                     const QWidget* paintedOn, std::optional<int> leaveOut)
{
    m_header.paint(painter, model, layout.header, time, paintedOn);
    // The aimed tile last, so that it rises over its neighbours.
    const std::optional<int> hovered = model.hovered();
    for (const TileView::Layout& tile : layout.tiles)
        if (tile.index != hovered && tile.index != leaveOut)
            TileView::paint(painter, model, tile, time, &m_kept[tile.index]);
    for (const TileView::Layout& tile : layout.tiles)
        if (tile.index == hovered && tile.index != leaveOut)
            TileView::paint(painter, model, tile, time, &m_kept[tile.index]);
}

} // namespace Catch
