#include "CatchApp/Film/Frame/ArrowShape.h"
#include "CatchApp/Film/Frame/FilmFrame.h"
#include "CatchApp/Film/Frame/FocusMask.h"
#include "CatchApp/Film/Maker/FilmMaker.h"

#include "Catch/Film/NotchDirector.h"
#include "Catch/Panel/FilmClock.h"
#include "FilmStandIn.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CatchApp;
using Key = FilmScript::Key;

namespace {

// The duration is 4 seconds, yet some tests ask for later times to see that the last position
// holds.
FilmScript scriptOf(const QList<Key>& keys, const QList<FilmScript::Shot>& shots = {})
{
    FilmScript script;
    script.fps = 30;
    script.duration = 4;
    script.scene = QStringLiteral("upload");
    script.pointer = keys;
    script.camera = shots;
    return script;
}

// A null name leaves the anchor unset, which is not the same as an unknown name: the timeline
// skips such a key when placing the pointer, while an unknown name falls back to a fixed point.
Key aimedKey(double t, const char* at, double dx = 0, double dy = 0)
{
    Key key;
    key.t = t;
    if (at)
        key.at = QString::fromUtf8(at);
    key.dx = dx;
    key.dy = dy;
    return key;
}

FilmScript::Shot shotAt(double t, const char* name, double glide = 1.4) { return {t, QString::fromUtf8(name), glide}; }

// The default tolerance only absorbs floating-point error. Callers pass a wider one where their
// expected numbers are rounded.
void expectNear(const QPointF& a, const QPointF& b, double within = 1e-6)
{
    EXPECT_NEAR(a.x(), b.x(), within);
    EXPECT_NEAR(a.y(), b.y(), within);
}

void expectNear(const QRectF& a, const QRectF& b, double within = 1e-6)
{
    EXPECT_NEAR(a.x(), b.x(), within);
    EXPECT_NEAR(a.y(), b.y(), within);
    EXPECT_NEAR(a.width(), b.width(), within);
    EXPECT_NEAR(a.height(), b.height(), within);
}

// The extra item comes first on purpose, so a lookup that forgot to skip extras would put "file"
// in the wrong slot.
QList<DeskItem> sampleItems()
{
    return {{QUrl::fromLocalFile("/tmp/film/notes.txt"), QImage(), true},
            {QUrl::fromLocalFile("/tmp/film/a.jpg"), QImage(), false},
            {QUrl::fromLocalFile("/tmp/film/b.jpg"), QImage(), false}};
}

} // namespace

// With no anchor in the whole script the pointer keeps its starting point of (900, 760), and even
// a press does not move it. This is not the resting place (706, 732) that position() gives for the
// same kind of key.
TEST(FilmPointer, KeysWithoutAnAnchorLeaveThePointerWhereItIs)
{
    Key press = aimedKey(1, nullptr);
    press.press = true;
    FilmMaker maker(scriptOf({aimedKey(0.5, nullptr), press}), {}, std::make_shared<FilmStandIn::Provider>());
    for (double t : {0.0, 0.7, 1.0, 3.9})
        EXPECT_EQ(maker.pointer(t), QPointF(900, 760)) << t;
}

TEST(FilmPointer, AnchorsNameTheirPoints)
{
    FilmMaker maker(scriptOf({}), sampleItems(), std::make_shared<FilmStandIn::Provider>());
    struct Case {
        const char* at;
        double dx;
        double dy;
        QPointF point;
    };
    // The first item only furnishes the folder: "file" is the second slot.
    const Case cases[] = {
        {"file", 0, 0, {416, 400}},
        {"file2", 2, 3, {526, 403}},
        {"zone", 1, 1, {787, 59}},
        {"near", 0, 0, {906, 250}},
        {"result", 0, 0, {539, 65}},
        {"dest", 0, 0, {1082, 662}},
        {"rest", 0, 0, {706, 732}},
        {"100,x,200", 1, 2, {101, 202}},
        {"100,200", 0, 0, {100, 200}},
        {",100,,200,", 5, 0, {105, 200}},
        {"5", 9, 9, {786, 60}},
        {"somewhere", 9, 9, {786, 60}},
        {"1,2,3", 0, 0, {786, 60}},
        {"tile:stand.copy", 3, 3, {786, 60}},  // no such tile on the island yet
    };
    // A pair of coordinates is read by splitting at commas and dropping the parts that are not
    // numbers, so "100,x,200" with offsets 1 and 2 gives (101, 202). Exactly two numbers must
    // remain: "5" and "1,2,3" fall back to (786, 60). The fallback ignores the offsets, which is
    // why 9 and 9 leave no trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        expectNear(maker.position(aimedKey(0, c.at, c.dx, c.dy)), c.point);
    }
    // Without an "at" the anchor is the resting place.
    expectNear(maker.position(aimedKey(0, nullptr)), QPointF(706, 732));
}

// An offset of 0 counts as not given, separately for each axis, and is replaced by 16 across or 12
// down. A tile can therefore not be aimed at its exact centre by writing zeros.
TEST(FilmPointer, TileAnchorsTakeDefaultOffsetsAndWayAnchorsNever)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath("a.png");
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The picture is saved as a real file because the director is handed its URL in the pick-up
    // below.
    ASSERT_TRUE(picture.save(photo));
    FilmMaker maker(scriptOf({}), {}, std::make_shared<FilmStandIn::Provider>());
    maker.director().pickUp({QUrl::fromLocalFile(photo)});
    ASSERT_EQ(maker.director().model().choices().size(), 1);
    // The frame is set by hand as no panel is laid out here. It must follow the pick-up, which
    // creates the choice that tile 0 stands for.
    maker.director().model().setFrames({{Catch::NotchTarget::tileAt(0), QRectF(100, 60, 140, 140)}});
    struct Case {
        double dx;
        double dy;
        QPointF point;
    };
    // The frame's centre is (170, 130), and 326 moves it from the panel to the desk. Without
    // offsets that gives 170 + 326 + 16 = 512 and 130 + 12 = 142.
    const Case cases[] = {{0, 0, {170 + 326 + 16, 130 + 12}}, {5, 0, {170 + 326 + 5, 130 + 12}},
                          {0, -4, {170 + 326 + 16, 126}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        expectNear(maker.position(aimedKey(0, "tile:stand.copy", c.dx, c.dy)), c.point);
    }
    // A job without ways has no way chip: the anchor falls back.
    expectNear(maker.position(aimedKey(0, "way:stand.copy")), QPointF(786, 60));
}

TEST(FilmPointer, MovesBetweenAnchorsAlongAnArc)
{
    FilmMaker maker(scriptOf({aimedKey(1, "100,100"), aimedKey(2, "500,100"), aimedKey(3, "500,500")}), {},
                    std::make_shared<FilmStandIn::Provider>());
    // Before the first key the pointer already waits at that key's anchor, and after the last key
    // it stays at the last one.
    expectNear(maker.pointer(0), QPointF(100, 100));
    expectNear(maker.pointer(1), QPointF(100, 100));
    // Half way in time the ease is half way, and the arc bows 9 % of 400 to the side.
    expectNear(maker.pointer(1.5), QPointF(300, 136));
    expectNear(maker.pointer(2), QPointF(500, 100));
    expectNear(maker.pointer(3), QPointF(500, 500));
    expectNear(maker.pointer(9), QPointF(500, 500));
}

// A key's "from" is the time of departure and its own time the arrival. With a departure at 2 and
// an arrival at 1 there is no time to travel, so the pointer holds until 1 and then jumps.
TEST(FilmPointer, AFromLaterThanTheKeyHoldsThePointer)
{
    Key late = aimedKey(1, "500,100");
    late.from = 2;
    FilmMaker maker(scriptOf({aimedKey(0, "100,100"), late}), {}, std::make_shared<FilmStandIn::Provider>());
    expectNear(maker.pointer(0.5), QPointF(100, 100));
    expectNear(maker.pointer(1.0), QPointF(100, 100));
    // Past the key's time the key's anchor is reached at once.
    expectNear(maker.pointer(1.1), QPointF(500, 100));
}

// The wait key at 1.5 has no anchor but moves the departure from 1 to 1.5. Without it the pointer
// would be half way, at x = 300, when the click happens.
TEST(FilmPointer, KeysWithoutAnchorsDelayTheDeparture)
{
    Key wait = aimedKey(1.5, nullptr);
    wait.click = true;
    FilmMaker maker(scriptOf({aimedKey(1, "100,100"), wait, aimedKey(2, "500,100")}), {},
                    std::make_shared<FilmStandIn::Provider>());
    expectNear(maker.pointer(1.5), QPointF(100, 100));
    EXPECT_GT(maker.pointer(1.75).x(), 100);
    expectNear(maker.pointer(2), QPointF(500, 100));
}

// Heights follow from widths by 9/16, so 860 wide gives 483.75. The "dest" shot ends exactly at
// the desk's right edge, 512 + 1000 = 1512. Unknown and empty names give the wide shot.
TEST(FilmCamera, ShotsAreClampedSixteenByNine)
{
    const DeskLayout layout(QStringLiteral("upload"), {});
    struct Case {
        const char* shot;
        QRectF rect;
    };
    const Case cases[] = {
        {"island", {326, 0, 860, 483.75}},
        {"close", {406, 0, 700, 393.75}},
        {"files", {6, 170.375, 980, 551.25}},
        {"dest", {512, 290.75, 1000, 562.5}},
        {"wide", {0, 0, 1512, 850.5}},
        {"finder", {0, 0, 1512, 850.5}},
        {"", {0, 0, 1512, 850.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        expectNear(FilmMaker::shotRect(QString::fromUtf8(c.shot), layout), c.rect);
    }
}

TEST(FilmCamera, GlidesCutsAndTheFirstShot)
{
    const DeskLayout layout(QStringLiteral("upload"), {});
    const QRectF wide = FilmMaker::shotRect("wide", layout);
    const QRectF island = FilmMaker::shotRect("island", layout);
    {
        FilmMaker none(scriptOf({}), {}, std::make_shared<FilmStandIn::Provider>());
        expectNear(none.camera(2), wide);
    }
    {
        // The first shot is shown from the start and never glides.
        FilmMaker late(scriptOf({}, {shotAt(2, "island")}), {}, std::make_shared<FilmStandIn::Provider>());
        expectNear(late.camera(0), island);
        // With the default glide of 1.4 seconds a moving shot would still be under way at 2.1, so
        // this would catch a first shot that glides.
        expectNear(late.camera(2.1), island);
    }
    {
        FilmMaker glide(scriptOf({}, {shotAt(0, "wide"), shotAt(1, "island", 0.5)}), {},
                        std::make_shared<FilmStandIn::Provider>());
        expectNear(glide.camera(1), wide);
        // Half way through the glide from 1 to 1.5 the width must lie strictly between both shots.
        // The exact value is left to the easing.
        const QRectF middle = glide.camera(1.25);
        EXPECT_GT(middle.width(), island.width() + 1);
        EXPECT_LT(middle.width(), wide.width() - 1);
        expectNear(glide.camera(1.5), island);
        expectNear(glide.camera(3), island);
    }
    // A glide of zero or less is a cut: the old shot holds right up to the shot's time and the new
    // one is complete at that time.
    for (double cut : {0.0, -1.0}) {
        SCOPED_TRACE(cut);
        FilmMaker maker(scriptOf({}, {shotAt(0, "wide"), shotAt(1, "island", cut)}), {},
                        std::make_shared<FilmStandIn::Provider>());
        expectNear(maker.camera(0.999), wide);
        expectNear(maker.camera(1), island);
        const QRectF after = maker.camera(1.001);
        // Dividing the elapsed time by a glide of 0 would give an infinite fraction, so the
        // rectangle is checked for being finite before it is compared.
        EXPECT_TRUE(std::isfinite(after.x()) && std::isfinite(after.width()));
        expectNear(after, island);
    }
    {
        // A glide that starts while the one before is still moving starts from where that one is.
        FilmMaker chained(scriptOf({}, {shotAt(0, "wide"), shotAt(1, "island", 1), shotAt(1.5, "close", 1)}), {},
                          std::make_shared<FilmStandIn::Provider>());
        // The glide to "island" is half done at 1.5. Starting the next one from the full island
        // shot would make the picture jump at that moment.
        expectNear(chained.camera(1.5), FilmMaker(scriptOf({}, {shotAt(0, "wide"), shotAt(1, "island", 1)}), {},
                                                  std::make_shared<FilmStandIn::Provider>())
                                            .camera(1.5));
    }
}

// A flight lasts 0.28 seconds, here from 1.0 to 1.28. Opacity depends on the eased progress and
// not on time: it stays at 0.74 up to 0.55 and then falls towards 0.
TEST(FilmGhost, AFlightFadesAfterItsEasingPasses055AndThenIsForgotten)
{
    FilmMaker maker(scriptOf({}), {}, std::make_shared<FilmStandIn::Provider>());
    FilmMaker::Ghost ghost;
    ghost.pictures = {QImage(8, 8, QImage::Format_RGB32)};
    ghost.label = QStringLiteral("a.jpg");
    ghost.size = QSizeF(64, 64);
    ghost.flight = FilmMaker::Ghost::Flight{QRectF(0, 0, 64, 64), QRectF(500, 40, 48, 36), 1.0};
    maker.setGhost(ghost);
    const auto start = maker.ghostDrawing(1.0);
    ASSERT_TRUE(start);
    expectNear(start->rect, QRectF(0, 0, 64, 64));
    EXPECT_FALSE(start->label);
    // Starts at the held opacity so that the first faded sample also has something to be compared
    // with.
    double previous = 0.74;
    bool faded = false;
    for (double u = 0; u < 0.999; u += 0.02) {
        SCOPED_TRACE(u);
        const auto drawn = maker.ghostDrawing(1.0 + 0.28 * u);
        ASSERT_TRUE(drawn);
        // Repeats the flight's ease-out curve to know on which side of 0.55 each sample falls. The
        // start is set to 0 directly instead of asking the curve.
        const double e = u == 0 ? 0 : Catch::FilmClock::bezier(u, 0, 0, 0.58, 1);
        if (e <= 0.55) {
            EXPECT_DOUBLE_EQ(drawn->opacity, 0.74);
        } else {
            EXPECT_LT(drawn->opacity, 0.74);
            EXPECT_LE(drawn->opacity, previous);
            faded = true;
        }
        previous = drawn->opacity;
    }
    EXPECT_TRUE(faded);
    EXPECT_LT(maker.ghostDrawing(1.0 + 0.28 * 0.999)->opacity, 0.02);
    // Asking for the drawing at the end of the flight is also what clears the ghost, so this call
    // must come before the next check.
    EXPECT_FALSE(maker.ghostDrawing(1.28));
    EXPECT_FALSE(maker.ghost());
}

TEST(FilmGhost, AHeldGhostFollowsThePointer)
{
    FilmMaker maker(scriptOf({}), {}, std::make_shared<FilmStandIn::Provider>());
    maker.setPoint(QPointF(300, 400));
    maker.setGhost(FilmMaker::Ghost{{}, QStringLiteral("a.jpg"), QSizeF(64, 64), QPointF(4, 6), std::nullopt});
    const auto drawn = maker.ghostDrawing(0);
    ASSERT_TRUE(drawn);
    // The ghost is centred on the pointer and then shifted by its offset: 300 - 32 + 4 = 272 and
    // 400 - 32 + 6 = 374.
    expectNear(drawn->rect, QRectF(272, 374, 64, 64));
    EXPECT_DOUBLE_EQ(drawn->opacity, 0.74);
    EXPECT_EQ(drawn->label, std::optional<QString>("a.jpg"));
}

TEST(FilmArrow, OutlineFitsItsBox)
{
    const QRectF box(0, 0, 15, 22);
    const QList<QPointF> plain = ArrowShape{}.points(box);
    // The expected points are rounded to three decimals, hence the tolerance of 0.0005.
    expectNear(plain.first(), QPointF(0.703, 0.673), 0.0005);
    expectNear(plain.at(3), QPointF(8.555, 21.776), 0.0005);
    const QList<QPointF> inset = ArrowShape{1.6}.points(box);
    expectNear(inset.first(), QPointF(2.153, 2.551), 0.0005);
    // Insets add up, so insetting a shape again does not replace the first inset: 1.6 + 2 = 3.6.
    EXPECT_DOUBLE_EQ(ArrowShape{1.6}.insetBy(2).inset, 3.6);
    EXPECT_EQ(ArrowShape{}.path(box).elementCount(), 8);
}

TEST(FilmFocusMask, StrongAtTheIslandAndClearInTheCorners)
{
    EXPECT_DOUBLE_EQ(FocusMask::at(QPointF(756, 170)), 0.75);
    EXPECT_NEAR(FocusMask::at(QPointF(756, 170 + 259.2)), 0.35, 1e-9);
    const QImage mask = FocusMask::picture(0.5);
    for (const QPoint corner : {QPoint(0, 0), QPoint(mask.width() - 1, 0), QPoint(0, mask.height() - 1),
                                QPoint(mask.width() - 1, mask.height() - 1)})
        EXPECT_EQ(qAlpha(mask.pixel(corner)), 0);
    // The mask is drawn at half scale, so pixel (378, 85) is the desk point (756, 170). Its
    // strength of 0.75 is an alpha of 191.25 out of 255.
    EXPECT_NEAR(qAlpha(mask.pixel(378, 85)), 191, 3);
}

TEST(FilmFrameRules, CaptionFadesAndEndCard)
{
    struct Case {
        double t;
        double opacity;
    };
    // For a caption from 2.0 to 4.0 the fade in is half done at 1.95, before the caption's start,
    // and complete at 2.02. The fade out mirrors it after the end: still full at 4.16, half at
    // 4.23.
    const Case cases[] = {{1.5, 0}, {1.87, 0}, {1.95, 0.5}, {2.02, 1}, {3.0, 1}, {4.16, 1}, {4.23, 0.5}, {4.31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(FilmFrame::captionOpacity(2.0, 4.0, c.t), c.opacity, 1e-9);
    }
    // A script without an end time has no end card, however late the frame is.
    EXPECT_EQ(FilmFrame::endProgress(std::nullopt, 9), 0);
    EXPECT_EQ(FilmFrame::endProgress(7.0, 6.5), 0);
    EXPECT_EQ(FilmFrame::endProgress(7.0, 7.0), 0);
    EXPECT_GT(FilmFrame::endProgress(7.0, 7.45), 0.2);
    EXPECT_EQ(FilmFrame::endProgress(7.0, 7.9), 1);
    // The glass: with the notch 32 high and the island 208 high the island is half open.
    EXPECT_DOUBLE_EQ(FilmFrame::opening(32, 208), 0.5);
    EXPECT_NEAR(FilmFrame::glassRadius(0.5), 26.3, 1e-9);
    // Heights that leave no room to open give 0 and not a negative or odd fraction, as with an
    // island of 20 under a notch of 32.
    EXPECT_EQ(FilmFrame::opening(400, 500), 0);
    EXPECT_EQ(FilmFrame::opening(32, 20), 0);
}

TEST(FilmEvents, TextAndStillNames)
{
    // An empty list still gives valid JSON, with a blank line between the brackets.
    EXPECT_EQ(FilmMaker::eventsText({}), QByteArray("[\n \n]\n"));
    EXPECT_EQ(FilmMaker::eventsText({{0, "press"}, {1.25, "aim"}, {3.5, "release"}}),
              QByteArray("[\n {\"t\": 0.00, \"what\": \"press\"},\n {\"t\": 1.25, \"what\": \"aim\"},\n"
                         " {\"t\": 3.50, \"what\": \"release\"}\n]\n"));
    // Seconds are padded to two digits and two decimals, so the stills of one film sort by time
    // when listed by name.
    EXPECT_EQ(FilmMaker::stillPath("/out/promo.mp4", 3.5), "/out/promo.03.50.png");
    EXPECT_EQ(FilmMaker::stillPath("/out/promo.mp4", 0), "/out/promo.00.00.png");
    EXPECT_EQ(FilmMaker::stillPath("/out/promo.mp4", 12.25), "/out/promo.12.25.png");
    // Only a suffix of the file name is replaced. The dot in the folder's name must not be taken
    // for one.
    EXPECT_EQ(FilmMaker::stillPath("/a.b/promo", 1), "/a.b/promo.01.00.png");
    EXPECT_EQ(FilmMaker::eventsPath("/out/promo.mp4"), "/out/promo.events.json");
}
