/*
 * Checks the tile grid without a stage or window: a test puts the model into some state, then
 * reads back frames and text lines from the layout, flags and animated values from the tile's
 * states and look, or pixels from a tile painted alone. Layouts are worked out afresh on every
 * call, so they follow the model at once. Looks and paintings also go through the fixture's time,
 * which holds the animated values. That time stands still by default, putting values at their
 * targets; the film tests hand it a film clock instead, and must look at or draw the tiles after a
 * change and before the clock moves on, since that call is what sets a value going.
 */
#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/TileView.h"
#include "Catch/Island/Ways.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"

#include "IslandFixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Catch;
using IslandFixtures::count;

namespace {

class IslandTiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setNotch(NotchSpot{QSizeF(190, 32), true});
        model.setFacts(IslandFixtures::photoFacts());
        model.setChoices(IslandFixtures::eightTiles());
        model.setDealt(true);
        // Still time puts a look's values straight at their targets, which is why tests without a
        // film can compare them exactly. A film set later takes over from this.
        time.setStill(true);
    }

    // Lays out the whole grid for the model as it is now and picks one tile. An index past the
    // last tile yields an empty layout, not a crash, so a wrong index shows up as empty frames and
    // lines.
    TileView::Layout layout(int index)
    {
        return GridFace::layout(model, &device).tiles.value(index);
    }

    // One tile alone on black, at the panel's size.
    QImage render(int index)
    {
        QImage image(NotchLayout::panel.toSize(), QImage::Format_ARGB32_Premultiplied);
        // An opaque ground makes translucent paint readable: a faint white border over black comes
        // out as a dark grey with equal channels, while a teal one keeps more green than red.
        image.fill(Qt::black);
        QPainter painter(&image);
        TileView::paint(painter, model, GridFace::layout(model, &image).tiles.value(index), time);
        return image;
    }

    // Serves only as the paint device the layout is worked out for; its ten pixels do not limit
    // the frames, which are 140 points wide.
    QImage device{10, 10, QImage::Format_ARGB32};
    NotchModel model;
    IslandTime time;
};

} // namespace

TEST(IslandGrid, RowsOfFourEveryRowFullButTheLast)
{
    using Rows = QList<QList<int>>;
    EXPECT_EQ(GridFace::rows(8), (Rows{{0, 1, 2, 3}, {4, 5, 6, 7}}));
    EXPECT_EQ(GridFace::rows(5), (Rows{{0, 1, 2, 3}, {4}}));
    EXPECT_EQ(GridFace::rows(1), (Rows{{0}}));
    EXPECT_TRUE(GridFace::rows(0).isEmpty());
}

TEST_F(IslandTiles, AimingAtTileFiveMakesRoomAroundIt)
{
    model.setHovered(5);
    // Tile 5 stands in the second row, second column. Its row neighbours move 5 points sideways,
    // away from it. The row above rises 4 points and spreads by 2 according to column: tile 0 goes
    // left, tile 1 in the same column stays, tiles 2 and 3 go right by the same amount, however
    // far off they are.
    const struct {
        int tile;
        double x;
        double y;
    } room[] = {{0, -2, -4}, {1, 0, -4}, {2, 2, -4}, {3, 2, -4}, {4, -5, 0}, {5, 0, 0}, {6, 5, 0}, {7, 5, 0}};
    for (const auto& r : room) {
        SCOPED_TRACE(r.tile);
        const TileView::Look look = TileView::look(model, r.tile, time);
        EXPECT_EQ(look.roomX, r.x);
        EXPECT_EQ(look.roomY, r.y);
        const bool aimed = r.tile == 5;
        EXPECT_EQ(TileView::states(model, r.tile).dimmed, !aimed);
        EXPECT_NEAR(look.opacity(), aimed ? 1.0 : 0.62, 1e-9);
        EXPECT_EQ(look.ring, aimed ? 1 : 0);
    }
    // The aimed tile rises 4 points and grows by 6 %, about its own centre.
    const TileView::Look look = TileView::look(model, 5, time);
    const QRectF frame = layout(5).frame;
    const QTransform motion = TileView::motion(look, QSizeF(0, 0), frame);
    EXPECT_EQ(motion.map(frame.center()), frame.center() + QPointF(0, -4));
    EXPECT_NEAR(motion.map(frame.topRight()).x() - motion.map(frame.topLeft()).x(), 140 * 1.06, 1e-9);
}

TEST_F(IslandTiles, WhileATileWorksTheOthersRecede)
{
    // The aim stays on the tile that works, so the checks below show that work overrides it: the
    // tile is active with its ring on, yet not lit and not grown, 140 points wide as at rest. The
    // others shrink to 126.
    model.setHovered(2);
    model.setWorking(2);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TileView::States states = TileView::states(model, i);
        const TileView::Look look = TileView::look(model, i, time);
        const QRectF frame = layout(i).frame;
        const QTransform motion = TileView::motion(look, QSizeF(0, 0), frame);
        const double width = motion.map(frame.topRight()).x() - motion.map(frame.topLeft()).x();
        EXPECT_FALSE(states.lit) << "nothing is lit while a job runs";
        EXPECT_FALSE(states.dimmed);
        if (i == 2) {
            EXPECT_TRUE(states.active);
            EXPECT_EQ(look.ring, 1);
            EXPECT_NEAR(look.opacity(), 1, 1e-9);
            EXPECT_NEAR(width, 140, 1e-9);
        } else {
            EXPECT_TRUE(states.recede);
            EXPECT_NEAR(look.opacity(), 0.16, 1e-9);
            EXPECT_NEAR(look.blur(), 2, 1e-9);
            EXPECT_NEAR(width, 140 * 0.9, 1e-9);
        }
    }
}

// In the film the tiles arrive 0.032 s apart, middle of the first row first,
// and leave all at once.
TEST_F(IslandTiles, InTheFilmTilesAreDealtInOrderAndUndealtTogether)
{
    FilmClock film;
    time.setFilm(&film);
    model.setDealt(false);
    // The results are dropped on purpose: looking at a tile is what tells the time which way its
    // values are heading. The second round, after the deal, starts all eight at film time 0.
    for (int i = 0; i < 8; ++i)
        TileView::look(model, i, time);
    model.setDealt(true);
    for (int i = 0; i < 8; ++i)
        TileView::look(model, i, time);
    film.advance(0.2);
    EXPECT_EQ(TileView::look(model, 7, time).deal, 0) << "tile 7 starts at 0.224 s";
    EXPECT_GT(TileView::look(model, 4, time).deal, 0) << "tile 4 started at 0.192 s";
    // The film's clock takes a time, not a step. At 0.23 s the last tile, begun at 0.224 s, has
    // just moved, so all eight have started and the larger a tile's deal, the earlier it began;
    // sorting from the largest gives the order of dealing.
    film.advance(0.23);
    QList<std::pair<double, int>> dealt;
    for (int i = 0; i < 8; ++i)
        dealt << std::pair(TileView::look(model, i, time).deal, i);
    std::sort(dealt.begin(), dealt.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<int> order;
    for (const auto& d : dealt)
        order << d.second;
    EXPECT_EQ(order, (QList<int>{1, 2, 0, 3, 5, 6, 4, 7}));

    film.advance(2);
    model.setDealt(false);
    // The look has to come before the clock moves, so that leaving starts at 2 s and is caught
    // midway at 2.06 s.
    for (int i = 0; i < 8; ++i)
        TileView::look(model, i, time);
    film.advance(2.06);
    const double leaving = TileView::look(model, 0, time).deal;
    // Without these bounds, tiles that had all left already, or not begun to leave, would pass as
    // leaving together.
    EXPECT_GT(leaving, 0.05);
    EXPECT_LT(leaving, 0.95);
    for (int i = 1; i < 8; ++i)
        EXPECT_NEAR(TileView::look(model, i, time).deal, leaving, 1e-6) << i;
    film.advance(2.2);
    EXPECT_EQ(TileView::look(model, 5, time).deal, 0);
}

TEST_F(IslandTiles, AShortTitleLeavesTwoLinesForTheHint)
{
    const auto with = [&](const QString& title) {
        model.setChoices({NotchChoice(IslandFixtures::job("loopra", "m4a", title, "waveform"), {})});
        return layout(0);
    };
    // Narrow letters: seventeen of them stand on one line.
    const QString seventeen = QStringLiteral("Tilt it a little!");
    // The length matters: with seventeen characters the hint gets two lines, and one more
    // exclamation mark cuts it to a single line ending in an ellipsis.
    ASSERT_EQ(seventeen.size(), 17);
    const TileView::Layout twoLines = with(seventeen);
    ASSERT_EQ(twoLines.titleLines.size(), 1);
    EXPECT_EQ(twoLines.hintLines.size(), 2) << twoLines.hintLines.join('|').toStdString();
    EXPECT_LE(twoLines.hint.bottom(), twoLines.frame.bottom());
    const TileView::Layout oneLine = with(seventeen + "!");
    EXPECT_EQ(oneLine.hintLines.size(), 1);
    EXPECT_TRUE(oneLine.hintLines.first().endsWith(u'…'));
    EXPECT_TRUE(oneLine.ways.isEmpty());
    // A short title that wraps leaves the card room for one line only.
    const TileView::Layout wrapped = with(QStringLiteral("Make it a new M4A"));
    ASSERT_EQ(wrapped.titleLines.size(), 2);
    EXPECT_EQ(wrapped.hintLines.size(), 1);
    EXPECT_LE(wrapped.hint.bottom(), wrapped.frame.bottom());
}

TEST_F(IslandTiles, EachHintFollowsItsOwnTitleWhenANeighboursTitleWraps)
{
    // Jobs with hints of their own, one of them with a title too long for one line.
    const auto alone = [](const char* tool, const char* id, const QString& title) {
        return NotchChoice(IslandFixtures::job(QString::fromLatin1(tool), QString::fromLatin1(id), title, "photo"), {});
    };
    model.setChoices({alone("photrel", "jpg", QStringLiteral("Make it a JPG")),
                      alone("photrel", "shrink", QStringLiteral("Shrink it")),
                      alone("lexmond", "read", QStringLiteral("Read the words")),
                      alone("photrel", "cutout", QStringLiteral("Remove the background and keep the subject")),
                      alone("kadrel", "open", QStringLiteral("Frame it"))});
    const GridFace::Layout grid = GridFace::layout(model, &device);
    ASSERT_EQ(grid.tiles.size(), 5);
    ASSERT_EQ(grid.tiles[3].titleLines.size(), 2) << "the long title wraps";
    // Measured on tile 4, which is alone in the second row and so has no neighbour whose title
    // could push its hint down. Tiles 0 to 2 share a row with the wrapped title of tile 3; were
    // the row to align its hints, their gaps would exceed this one.
    const qreal gap = grid.tiles[4].hint.top() - grid.tiles[4].title.bottom();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TileView::Layout& tile = grid.tiles[i];
        EXPECT_DOUBLE_EQ(tile.title.top() - tile.frame.top(), grid.tiles[0].title.top() - grid.tiles[0].frame.top())
            << "titles start level, right under the preview";
        ASSERT_FALSE(tile.hint.isEmpty());
        EXPECT_NEAR(tile.hint.top() - tile.title.bottom(), gap, 0.5) << "the hint stands right under its own title";
        EXPECT_LE(tile.hint.bottom(), tile.frame.bottom()) << "the hint stays in its card";
    }
    // The short title's hint has the two lines it is due, so it is whole.
    const TileView::Layout& shrink = grid.tiles[1];
    // Joining the lines gives back the catalogue's full text only if nothing was cut off with an
    // ellipsis.
    EXPECT_EQ(shrink.hintLines.join(u' '), NotchCatalog::hint(model.choices()[1].job));
}

TEST_F(IslandTiles, AnAimedWayNamesTheTileAndPlaysItsPreview)
{
    model.setHovered(4);
    model.setWay(0);
    EXPECT_EQ(TileView::states(model, 4).shown.job.id, "fit-50kb");
    EXPECT_EQ(layout(4).titleLines, QStringList{"Under 50 KB"});
    EXPECT_EQ(NotchCatalog::preview(TileView::states(model, 4).shown), NotchCatalog::Preview::counter(50'000));
    EXPECT_EQ(Ways::current(model, model.choices()[4], true), 0);
    EXPECT_EQ(model.aimedJob()->job.id, "fit-50kb");

    // A way out of range: the tile's own job, and no button on.
    model.setWay(7);
    EXPECT_EQ(TileView::states(model, 4).shown.job.id, "fit-200kb");
    EXPECT_EQ(Ways::current(model, model.choices()[4], true), 7);
    // Not lit: the family's own way is current.
    EXPECT_EQ(Ways::current(model, model.choices()[4], false), 1);
    NotchChoice stray = model.choices()[4];
    stray.job = IslandFixtures::job("photrel", "fit-5mb", "Under 5 MB", "photo", "fit", "5 MB", 9);
    EXPECT_EQ(Ways::current(model, stray, false), 0) << "a job missing from its ways makes the first current";
}

TEST_F(IslandTiles, OnlyTheFirstOfSeveralTilesIsSuggestedAndItRestsWithATealBorder)
{
    const auto teal = [](const QColor& c) { return IslandFixtures::near(c, QColor(44, 212, 190), 40); };
    const auto badgeArea = [&](int index) {
        const QRectF preview = layout(index).preview;
        // A strip 66 by 16 pixels, set 4 in from the preview's top and right: a preview ending at
        // x = 264 is searched from 194 to 259.
        return QRect(int(preview.right()) - 70, int(preview.top()) + 4, 66, 16);
    };
    QImage image = render(0);
    EXPECT_GT(count(image, badgeArea(0), teal), 20) << "the teal letters of \"SUGGESTED\"";
    image = render(1);
    EXPECT_EQ(count(image, badgeArea(1), teal), 0);

    // The resting border: teal on tile 0, a faint white on the others.
    const auto borderAt = [&](int index) {
        const QRectF frame = layout(index).frame;
        // Halfway down the left edge, well clear of the corners, the pixel belongs to the border.
        return render(index).pixelColor(int(frame.left()), int(frame.center().y()));
    };
    const QColor first = borderAt(0);
    const QColor second = borderAt(1);
    EXPECT_GT(first.green() - first.red(), 30);
    EXPECT_LT(std::abs(second.green() - second.red()), 4);

    model.setChoices(IslandFixtures::tiles(1));
    image = render(0);
    EXPECT_EQ(count(image, badgeArea(0), teal), 0) << "one tile alone is not suggested";
    // A tile on its own loses the badge, yet its border stays bright in green.
    EXPECT_GT(image.pixelColor(int(layout(0).frame.left()), int(layout(0).frame.center().y())).green(), 30);
}

// In the film a way that is current when first drawn shows fully on at once.
TEST_F(IslandTiles, InTheFilmTheCurrentWayIsOnFromTheStart)
{
    FilmClock film;
    time.setFilm(&film);
    // Starts the tile's deal at film time 0; nothing is read from this picture.
    render(4);
    film.advance(1);  // the tile itself is dealt in from nothing
    const QImage image = render(4);
    const QList<QRectF> ways = layout(4).ways;
    ASSERT_EQ(ways.size(), 3);
    const auto teal = [](const QColor& c) { return IslandFixtures::near(c, QColor(44, 212, 190), 12); };
    // The margins of 10 and 4 points leave out a button's outline and ends, so only its inside is
    // counted.
    const auto tealIn = [&](const QRectF& r) { return count(image, r.adjusted(10, 4, -10, -4).toRect(), teal); };
    EXPECT_GT(tealIn(ways[1]), 30) << "the family's own way";
    EXPECT_EQ(tealIn(ways[0]), 0);
    EXPECT_EQ(tealIn(ways[2]), 0);
}
