#include "Catch/Island/GridFace.h"
#include "Catch/Island/IslandBody.h"
#include "Catch/Island/LiquidLayer.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Island/TileView.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include "IslandFixtures.h"

#include <QAction>
#include <QPaintEvent>
#include <QTest>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Catch;
using IslandFixtures::count;
using Target = NotchModel::Target;

namespace {

const NotchSpot kNotch{QSizeF(190, 32), true};

class IslandStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.flat = true;
        model.setNotch(kNotch);
        motion = std::make_unique<NotchMotion>(kNotch, clock, false);
        stage = std::make_unique<NotchStage>(model, *motion);
        stage->setClock(clock);
    }

    void open(int tiles, QSizeF size = NotchLayout::open)
    {
        model.setFacts(IslandFixtures::photoFacts());
        model.setChoices(IslandFixtures::tiles(tiles));
        model.setPhase(NotchModel::Phase::open);
        model.setDealt(true);
        motion->place(size.width(), size.height(), std::nullopt);
    }

    QImage render(qreal scale = 1)
    {
        QImage image = blank(scale);
        QPainter painter(&image);
        stage->draw(painter);
        return image;
    }

    static bool black(const QColor& c) { return c.alpha() == 255 && c.red() < 12 && c.green() < 12 && c.blue() < 12; }

    static QImage blank(qreal scale)
    {
        QImage image((NotchLayout::panel * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        return image;
    }

    // The island as the body draws it with the stage's hints; with a tile
    // left out, the picture the panel keeps under that tile.
    QImage drawnBy(IslandBody& body, IslandTime& time, qreal scale, std::optional<int> leaveOut = std::nullopt)
    {
        QImage image = blank(scale);
        QPainter painter(&image);
        painter.setRenderHints(kHints);
        body.paint(painter, model, motion->liquid(), time, std::nullopt, nullptr, leaveOut);
        return image;
    }

    // The tile and the island's edge over a copy of that picture, as the panel draws them.
    QImage over(const QImage& underlay, const TileView::Layout& tile, IslandTime& time, TileView::Kept& kept)
    {
        QImage image = underlay.copy();
        QPainter painter(&image);
        painter.setRenderHints(kHints);
        IslandBody::paintOver(painter, model, motion->liquid(), tile, time, &kept);
        return image;
    }

    static constexpr QPainter::RenderHints kHints =
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;

    // One screen refresh of the panel, 1/60 s on.
    void refresh()
    {
        clock.advance(1.0 / 60);
        link.tick();
        QCoreApplication::processEvents();
    }

    // Refreshes until nothing moves; whether the island came to rest.
    bool settle()
    {
        for (int frame = 0; frame < 600 && link.isRunning(); ++frame)
            refresh();
        return !link.isRunning();
    }

    Platform::ManualClock clock;
    // Paces the stage once a test sets it: the test ticks it.
    Platform::ManualDisplayLink link;
    NotchModel model;
    std::unique_ptr<NotchMotion> motion;
    std::unique_ptr<NotchStage> stage;
};

} // namespace

TEST_F(IslandStage, AtTheNotchsOwnHeightTheIslandShowsNothingButTheLiquid)
{
    open(8, kNotch.size);
    const IslandBody::Shape shape = IslandBody::shape(model, motion->liquid());
    EXPECT_EQ(shape.opening, 0);
    EXPECT_EQ(shape.radius, 12);
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(430, 100).alpha(), 0) << "no face, no shadow below the notch";
    EXPECT_EQ(image.pixelColor(200, 20).alpha(), 0);
    EXPECT_TRUE(black(image.pixelColor(430, 10))) << "the liquid keeps the notch black";
}

TEST_F(IslandStage, TheOpenIslandIsABlackBodyJoinedToTheNotch)
{
    open(0);
    const IslandBody::Shape shape = IslandBody::shape(model, motion->liquid());
    EXPECT_EQ(shape.opening, 1);
    EXPECT_EQ(shape.radius, 34);
    EXPECT_EQ(shape.rect, QRectF(110, 0, 640, 384));
    const QImage image = render();
    // From the top of the screen down past the notch, one black piece.
    EXPECT_EQ(count(image, QRect(425, 0, 10, 40), [](const QColor& c) { return !black(c); }), 0);
    // The body: near-black glass, almost opaque.
    const QColor body = image.pixelColor(300, 300);
    EXPECT_GT(body.alpha(), 230);
    EXPECT_LT(body.red(), 30);
    // Square top corners, rounded bottom ones.
    EXPECT_TRUE(black(image.pixelColor(111, 2)));
    EXPECT_LT(image.pixelColor(111, 382).alpha(), 160) << "only the shadow past the rounded corner";
    EXPECT_EQ(image.pixelColor(5, 550).alpha(), 0) << "nothing far from the island";
}

TEST_F(IslandStage, ADropNearTheNotchMeltsIntoItAndAFarOneStandsApart)
{
    motion->place(std::nullopt, std::nullopt, NotchMath::Drop{430, 60, 22});
    QImage image = render();
    EXPECT_TRUE(black(image.pixelColor(430, 34))) << "a neck between notch and drop";
    EXPECT_TRUE(black(image.pixelColor(440, 66)));

    motion->place(std::nullopt, std::nullopt, NotchMath::Drop{430, 150, 22});
    image = render();
    EXPECT_EQ(image.pixelColor(430, 70).alpha(), 0) << "a gap between notch and drop";
    EXPECT_TRUE(black(image.pixelColor(440, 156)));
    const QColor glow = image.pixelColor(430, 190);
    EXPECT_GT(glow.alpha(), 0) << "teal light around the drop";
    EXPECT_GT(glow.green(), glow.red());
}

TEST_F(IslandStage, OnlyADropLargerThanFourPointsCatchesTheLight)
{
    const struct {
        qreal radius;
        bool drop;
        bool highlight;
    } cases[] = {{0.4, false, false}, {3, true, false}, {20, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        motion->place(std::nullopt, std::nullopt, NotchMath::Drop{430, 150, c.radius});
        EXPECT_EQ(!LiquidLayer::shapes(motion->liquid(), kNotch, 0).drop.isEmpty(), c.drop);
        const QImage image = render(2);
        const QPointF spot(430 - 0.45 * c.radius, 150 - 0.5 * c.radius);
        const QColor at = image.pixelColor((spot * 2).toPoint());
        // The highlight is white light; the glow around a drop is teal.
        const bool grey = at.alpha() > 200 && at.red() > 40 && std::abs(at.red() - at.green()) < 20;
        EXPECT_EQ(grey, c.highlight);
    }
}

TEST_F(IslandStage, TheDoneIslandIsSolidToItsFullDepth)
{
    model.setFace(NotchModel::Face::done);
    motion->place(540, 112, std::nullopt);
    const LiquidLayer::Shapes solid = LiquidLayer::shapes(motion->liquid(), kNotch, 1);
    EXPECT_DOUBLE_EQ(solid.island.boundingRect().bottom(), 112 - 2);
    const LiquidLayer::Shapes neck = LiquidLayer::shapes(motion->liquid(), kNotch, 0);
    EXPECT_DOUBLE_EQ(neck.island.boundingRect().bottom(), 42);
    const QImage image = render();
    EXPECT_TRUE(black(image.pixelColor(560, 70)));
    EXPECT_EQ(IslandBody::shape(model, motion->liquid()).radius, 34);
}

TEST_F(IslandStage, TheContextMenuNamesTheApplicationOnlyWhenThereIsOne)
{
    int mutes = 0, pauses = 0, settings = 0;
    model.mute = [&] { ++mutes; };
    model.pause = [&] { ++pauses; };
    model.settings = [&] { ++settings; };
    const auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    std::unique_ptr<QMenu> menu(stage->makeMenu());
    EXPECT_EQ(texts(menu.get()), (QStringList{"Take an hour off", "-", "Settings…"}));

    model.setStartedIn(QStringLiteral("Files"));
    menu.reset(stage->makeMenu());
    EXPECT_EQ(texts(menu.get()), (QStringList{"Not while I'm in Files", "Take an hour off", "-", "Settings…"}));
    for (QAction* action : menu->actions())
        action->trigger();
    EXPECT_EQ(mutes, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(settings, 1);
}

TEST_F(IslandStage, ReportsTheFramesOfEightTilesInTwoRowsOfFour)
{
    open(8);
    const auto& frames = model.frames();
    EXPECT_EQ(frames.size(), 8 + 3 + 3) << "eight tiles and the ways of two families";
    EXPECT_EQ(frames.value(Target::tileAt(0)), QRectF(134, 98, 140, 128));
    EXPECT_EQ(frames.value(Target::tileAt(5)), QRectF(284, 236, 140, 128));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.value(Target::tileAt(i)), QRectF(134 + 150 * (i % 4), 98 + 138 * (i / 4), 140, 128));
    }
    for (int j = 0; j < 3; ++j) {
        const QRectF way = frames.value(Target::wayAt(4, j));
        EXPECT_TRUE(frames.value(Target::tileAt(4)).contains(way));
        EXPECT_EQ(way.height(), 21);
    }
    EXPECT_EQ(stage->frames(), frames);

    model.setFace(NotchModel::Face::done);
    EXPECT_TRUE(model.frames().isEmpty()) << "the done face reports none";
}

TEST_F(IslandStage, AShortLastRowStartsAtTheLeadingEdge)
{
    open(5);
    EXPECT_EQ(model.frames().value(Target::tileAt(4)), QRectF(134, 236, 140, 128));
    model.setNotch(NotchSpot{QSizeF(180, 20), false});
    EXPECT_EQ(model.frames().value(Target::tileAt(0)).top(), 32 + 46 + 12) << "a shallow notch counts as 24 points";
}

// Whatever the tiles draw lies inside the frames they report, and the gaps
// between those frames stay as they were without tiles.
TEST_F(IslandStage, TheTilesAreDrawnWhereTheirFramesSay)
{
    open(8);
    const QImage with = render();
    const auto frames = model.frames();
    model.setChoices({});
    const QImage without = render();
    const auto changed = [&](const QRectF& area) {
        int n = 0;
        const QRect r = area.toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                // The island's shadow shows a trace of the tiles through the glass; that is not a tile.
                n += IslandFixtures::near(with.pixelColor(x, y), without.pixelColor(x, y), 3) ? 0 : 1;
        return n;
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QRectF frame = frames.value(Target::tileAt(i));
        const QRectF inside = frame.adjusted(3, 3, -3, -3);
        EXPECT_GT(changed(inside), 0.95 * inside.width() * inside.height());
        EXPECT_EQ(changed(QRectF(frame.right() + 2, frame.top(), 6, frame.height())), 0) << "the gap to the right";
        EXPECT_EQ(changed(QRectF(frame.left(), frame.bottom() + 2, frame.width(), 6)), 0) << "the gap below";
    }
}

TEST_F(IslandStage, InTheFilmNoChoicesMeanNoGridFace)
{
    FilmClock film;
    stage->setFilm(&film);
    open(0);
    IslandTime& time = stage->time();
    EXPECT_FALSE(IslandBody::faces(model, time).grid);
    model.setChoices(IslandFixtures::tiles(2));
    EXPECT_TRUE(IslandBody::faces(model, time).grid);
    render();
    EXPECT_EQ(film.frames().value(Target::tileAt(1)), QRectF(284, 98, 140, 128)) << "the film keeps the frames too";
}

TEST_F(IslandStage, InTheFilmTheFacesCrossFade)
{
    FilmClock film;
    stage->setFilm(&film);
    open(8);
    render();
    model.setFace(NotchModel::Face::done);
    IslandBody::Faces faces = IslandBody::faces(model, stage->time());
    EXPECT_TRUE(faces.grid);
    EXPECT_FALSE(faces.done);
    film.advance(0.11);
    faces = IslandBody::faces(model, stage->time());
    EXPECT_TRUE(faces.grid && faces.done);
    EXPECT_GT(faces.doneValue, 0.2);
    EXPECT_LT(faces.doneValue, 0.9);
    film.advance(0.3);
    faces = IslandBody::faces(model, stage->time());
    EXPECT_FALSE(faces.grid);
    EXPECT_TRUE(faces.done);
}

// Live, the tiles are dealt one after another as the display refreshes, and
// the refreshes stop once everything has come to rest.
TEST_F(IslandStage, LiveTheTilesAreDealtInTurnAndTheRefreshesStop)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    model.setChoices(IslandFixtures::tiles(8));
    motion->place(640, 384, std::nullopt);
    render();
    EXPECT_FALSE(link.isRunning()) << "nothing moves yet";
    model.setDealt(true);
    render();
    EXPECT_TRUE(link.isRunning());
    clock.advance(0.1);
    ASSERT_TRUE(link.tick());
    render();
    IslandTime& time = stage->time();
    const double first = TileView::look(model, 1, time).deal;
    EXPECT_GT(first, TileView::look(model, 0, time).deal) << "the middle of the first row comes first";
    EXPECT_EQ(TileView::look(model, 7, time).deal, 0) << "the last tile has not started";
    clock.advance(3);
    link.tick();
    render();
    EXPECT_NEAR(TileView::look(model, 7, time).deal, 1, 1e-3);
    // The refresh after the frame at rest finds nothing to draw.
    link.tick();
    EXPECT_FALSE(link.isRunning());
}

// While the pointer trembles on the aimed tile, the panel draws only that
// tile (with what it keeps of itself between refreshes) over a picture of
// the rest of the island; what shows is the whole island drawn at once.
TEST_F(IslandStage, TheAimedTileOverAPictureOfTheRestIsTheWholeIsland)
{
    open(8);
    IslandTime& time = stage->time();
    time.setStill(true);
    // A tile in the middle, one whose shadows reach the island's edge, one of the second row.
    for (const int tile : {2, 0, 7}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "tile " << tile << " at " << scale << " pixels a point");
            model.setHovered(tile);
            model.setLean(QSizeF(0.1, 0.1));
            IslandBody body;
            const QImage underlay = drawnBy(body, time, scale, tile);
            const TileView::Layout laid = GridFace::layout(model, &underlay).tiles.value(tile);
            TileView::Kept kept;
            for (const QSizeF lean : {QSizeF(0.1, 0.1), QSizeF(-0.3, 0.25), QSizeF(0.45, -0.4)}) {
                model.setLean(lean);
                const QImage tileOver = over(underlay, laid, time, kept);
                EXPECT_TRUE(tileOver == drawnBy(body, time, scale)) << "lean " << lean.width() << ", " << lean.height();
                EXPECT_FALSE(kept.content.isNull() || kept.shadows.isNull()) << "the lit tile keeps its card and shadows";
            }
        }
    }
}

// While a job works on a tile, the panel draws only that tile, with its
// moving fill and the card it keeps, over a picture of the rest of the
// island taken once: what shows at any later time is the whole island drawn
// afresh then, the receding tiles in front of it included, the fill at any
// level.
TEST_F(IslandStage, TheWorkingTileOverAPictureOfTheRestIsTheWholeIsland)
{
    open(8);
    model.flat = false;
    // The first tile, one at a row's end, one with ways, one of the second row.
    for (const int tile : {0, 3, 4, 5, 7}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "tile " << tile << " at " << scale << " pixels a point");
            model.setWorking(tile);
            model.setPhase(NotchModel::Phase::working);
            model.setFill(0.86);
            // Live values start at their targets: the other tiles have receded.
            IslandTime time;
            time.setNow(100);
            IslandBody body;
            const QImage underlay = drawnBy(body, time, scale, tile);
            ASSERT_FALSE(time.moving());
            const TileView::Layout laid = GridFace::layout(model, &underlay).tiles.value(tile);
            TileView::Kept kept;
            for (const double at : {100.0, 100.4, 101.7}) {
                for (const double level : {0.86, 0.3, 1.0}) {
                    time.setNow(at);
                    model.setFill(level);
                    const QImage tileOver = over(underlay, laid, time, kept);
                    // Drawn afresh, keeping nothing from before.
                    IslandBody fresh;
                    EXPECT_TRUE(tileOver == drawnBy(fresh, time, scale)) << "at " << at << " s, fill " << level;
                }
            }
            EXPECT_FALSE(kept.content.isNull()) << "the working tile keeps its card's content";
        }
    }
}

namespace {

// Pixels that differ by more than a rounding: a card kept from the moment
// its values came to rest (within a thousandth of their way) against one
// drawn afresh later.
int differing(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8 || std::abs(qAlpha(p) - qAlpha(q)) > 8)
                ++count;
        }
    }
    return count;
}

// The areas a widget was asked to draw, in order.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget& widget) { widget.installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

// On the panel, a move of the pointer on the aimed tile is drawn at the next
// screen refresh, however many come before it, and draws that tile's area
// alone; a pointer back where the tile was last drawn for draws nothing. Any
// other change after a rest is drawn at once.
TEST_F(IslandStage, LiveATrembleOnTheAimedTileDrawsThatTileAloneOnceARefresh)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    open(8);
    model.setHovered(1);
    model.setLean(QSizeF(0.1, 0.1));
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    // At rest, the tile drawn once over the rest.
    settle();
    model.setLean(QSizeF(0.12, 0.1));
    refresh();
    refresh();
    ASSERT_FALSE(link.isRunning()) << "the island never came to rest";

    PaintLog log(*stage);
    model.setLean(QSizeF(0.14, 0.1));
    model.setLean(QSizeF(0.16, 0.1));
    model.setLean(QSizeF(0.18, 0.12));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.regions.isEmpty()) << "drawn at the next refresh, not on every move";
    refresh();
    ASSERT_EQ(log.regions.size(), 1) << "three moves, one refresh";
    const QRect area = log.regions.first().boundingRect();
    const QRectF tile = model.frames().value(NotchModel::Target::tileAt(1));
    EXPECT_TRUE(area.contains(tile.toAlignedRect())) << "the tile is drawn";
    EXPECT_LT(area.width() * area.height(), stage->width() * stage->height() / 4) << "and what lies around it alone";

    // Two moves that end where the tile was last drawn for leave nothing to draw.
    model.setLean(QSizeF(0.2, 0.1));
    model.setLean(QSizeF(0.18, 0.12));
    refresh();
    EXPECT_EQ(log.regions.size(), 1);
    EXPECT_FALSE(link.isRunning()) << "nothing moves: the refreshes stop";

    // Anything else changes the whole island, at once after a rest.
    model.setHovered(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(log.regions.size(), 2);
    EXPECT_EQ(log.regions.last().boundingRect(), stage->rect());
}

// On the panel, the island at rest still has the refresh after its last frame
// to come, which stops the refreshes: a hop to another tile before it is
// drawn at that refresh, the whole island once, and not before.
TEST_F(IslandStage, LiveAHopBeforeTheRefreshThatEndsARestIsDrawnAtThatRefresh)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    open(8);
    model.setHovered(1);
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    const auto moving = [&] {
        stage->time().catchUp();
        return !stage->drawnSinceChange() || stage->time().moving();
    };
    for (int frame = 0; frame < 600 && moving(); ++frame)
        refresh();
    ASSERT_FALSE(moving()) << "the island never came to rest";
    ASSERT_TRUE(link.isRunning()) << "the refresh after the last frame is still to come";

    PaintLog log(*stage);
    model.setHovered(2);
    model.setWay(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.regions.isEmpty()) << "drawn within a refresh of the last frame";
    refresh();
    ASSERT_EQ(log.regions.size(), 1) << "the hop was not drawn at the refresh that came next";
    EXPECT_EQ(log.regions.first().boundingRect(), stage->rect());
    EXPECT_TRUE(stage->drawnSinceChange());
    EXPECT_TRUE(link.isRunning()) << "the aimed tile lights on the refreshes after";
}

// On the panel, while a job works on a tile and everything else has come to
// rest, each refresh draws that tile's area alone (its fill moves on every
// refresh), and what shows is the whole island as it is.
TEST_F(IslandStage, LiveWhileAJobWorksEachRefreshDrawsItsTileAlone)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    open(8);
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    ASSERT_TRUE(settle()) << "the open island never came to rest";
    // The drop, as the catcher makes it: the aim goes, the tile works, its fill rises.
    model.setHovered(std::nullopt);
    model.setWorking(5);
    model.setPhase(NotchModel::Phase::working);
    model.setFill(0.86);
    // The other tiles recede, the working one lights its ring; then only the fill moves.
    // (The values learn where they go as they are drawn.)
    const auto moving = [&] {
        stage->time().catchUp();
        return !stage->drawnSinceChange() || stage->time().moving();
    };
    for (int frame = 0; frame < 600 && moving(); ++frame)
        refresh();
    ASSERT_FALSE(moving()) << "the island never came to rest around the working tile";
    refresh();
    ASSERT_TRUE(link.isRunning()) << "the fill moves on every refresh";

    PaintLog log(*stage);
    for (int frame = 0; frame < 10; ++frame)
        refresh();
    ASSERT_EQ(log.regions.size(), 10) << "one drawing a refresh";
    const QRectF tile = model.frames().value(NotchModel::Target::tileAt(5));
    for (const QRegion& region : log.regions) {
        const QRect area = region.boundingRect();
        EXPECT_TRUE(area.contains(tile.toAlignedRect())) << "the working tile is drawn";
        EXPECT_LT(area.width() * area.height(), stage->width() * stage->height() / 4) << "and what lies around it alone";
    }
    QImage shown(stage->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    stage->render(&shown);
    EXPECT_EQ(differing(shown, render()), 0) << "the panel shows other than the island as it is";

    // The job's end changes the whole island.
    const qsizetype drawn = log.regions.size();
    model.setFill(1);
    refresh();
    ASSERT_EQ(log.regions.size(), drawn + 1);
    EXPECT_EQ(log.regions.last().boundingRect(), stage->rect());
}

// The panel is made before its first catch and laid aside without drawing:
// changes to the island then start no refreshes, which nothing would stop.
TEST_F(IslandStage, LiveAStageThatDrawsNothingKeepsNoRefreshesRunning)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    stage->setUpdatesEnabled(false);
    open(8);
    model.setHovered(1);
    EXPECT_FALSE(link.isRunning());
    stage->setUpdatesEnabled(true);
    model.setHovered(2);
    EXPECT_TRUE(link.isRunning()) << "drawn at the next refresh once it draws again";
}

// However the aim comes to a tile (from none, from a tile at rest, across
// others between two refreshes), once the island is at rest the panel shows
// what the whole island drawn afresh shows: the header names the aimed job
// and the other tiles are dimmed, in the frames the tile lights in.
TEST_F(IslandStage, LiveOnceAtRestThePanelShowsTheWholeIslandAsTheAimLeftIt)
{
    model.flat = false;
    stage->setDisplayLink(&link);
    open(8);
    stage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    // The catcher sets the lean on the tile, then the tile.
    const auto aim = [&](std::optional<int> tile) {
        if (tile)
            model.setLean(QSizeF(0.1, -0.2));
        model.setHovered(tile);
    };
    const struct {
        const char* name;
        std::optional<int> restingOn;
        QList<std::optional<int>> crossing;  // between two refreshes
        int tile;
    } cases[] = {
        {"from the header", std::nullopt, {}, 1},
        {"from a tile at rest", 0, {}, 5},
        {"across tiles and the gaps between them", 0, {std::nullopt, 1, 2, std::nullopt, 4}, 5},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        aim(each.restingOn);
        ASSERT_TRUE(settle()) << "the island never came to rest";
        for (const std::optional<int>& tile : each.crossing)
            aim(tile);
        aim(each.tile);
        ASSERT_TRUE(settle()) << "the island never came to rest on the tile";
        // A tremble on the tile, drawn as the panel draws it.
        model.setLean(QSizeF(0.12, -0.2));
        refresh();
        QImage shown(stage->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        stage->render(&shown);
        const QImage whole = render();
        EXPECT_EQ(differing(shown, whole), 0) << "the panel shows other than the island as it is";
    }
}
