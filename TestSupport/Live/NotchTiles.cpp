#include "TestSupport/Live/NotchTiles.h"

#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Panel/NotchLayout.h"
#include "CatchApp/Registry/Rack.h"

namespace TestSupport {

namespace {

// The tiles the island opens with for the files, in their order.
QList<Catch::NotchChoice> tilesFor(const QList<QUrl>& files)
{
    const QList<Catch::CatchJob> ranked = Catch::CatchRanker::ranked(CatchApp::Rack::allJobs(files), files,
                                                                     std::nullopt, Catch::CatchRanker::defaultOrder());
    return Catch::NotchChoice::pick(ranked, Catch::NotchLayout::choices);
}

// The first tile's picture; the other tiles lie in rows of four, a tile and
// a gap apart.
std::optional<QPoint> pointOf(int index, int count)
{
    constexpr QPoint firstTile{204, 130};
    const QList<QList<int>> rows = Catch::GridFace::rows(count);
    const QSizeF step = Catch::NotchLayout::tile + QSizeF(Catch::NotchLayout::gap, Catch::NotchLayout::gap);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            if (rows[row][column] == index)
                return firstTile + QPoint(int(column * step.width()), int(row * step.height()));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QPoint> notchTileOf(const QString& job, const QList<QUrl>& files)
{
    const QList<Catch::NotchChoice> choices = tilesFor(files);
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].id() == job)
            return pointOf(i, int(choices.size()));
    }
    return std::nullopt;
}

std::optional<QPoint> notchTileAt(int index, const QList<QUrl>& files)
{
    return pointOf(index, int(tilesFor(files).size()));
}

} // namespace TestSupport
