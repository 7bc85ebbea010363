#include "TestSupport/Live/NotchTiles.h"

#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Panel/NotchLayout.h"
#include "CatchApp/Registry/Rack.h"

namespace TestSupport {

std::optional<QPoint> notchTileOf(const QString& job, const QList<QUrl>& files)
{
    // The first tile's picture; the other tiles lie in rows of four, a tile
    // and a gap apart.
    constexpr QPoint firstTile{204, 130};
    const QList<Catch::CatchJob> ranked = Catch::CatchRanker::ranked(CatchApp::Rack::allJobs(files), files,
                                                                     std::nullopt, Catch::CatchRanker::defaultOrder());
    const QList<Catch::NotchChoice> choices = Catch::NotchChoice::pick(ranked, Catch::NotchLayout::choices);
    const QList<QList<int>> rows = Catch::GridFace::rows(int(choices.size()));
    const QSizeF step = Catch::NotchLayout::tile + QSizeF(Catch::NotchLayout::gap, Catch::NotchLayout::gap);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            if (choices[rows[row][column]].id() == job)
                return firstTile + QPoint(int(column * step.width()), int(row * step.height()));
        }
    }
    return std::nullopt;
}

} // namespace TestSupport
