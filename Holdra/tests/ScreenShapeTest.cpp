#include "Holdra/Panel/DropRule.h"
#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Views/ItemHandle.h"
#include "Platform/Screens/MemoryScreens.h"

#include <gtest/gtest.h>

using Holdra::Edge;
using Holdra::ScreenShape;
using Holdra::ShelfSize;

TEST(ScreenShape, ShelfSizeTable)
{
    struct Row {
        int count;
        QSizeF sideCompact, sideRoomy, bottomCompact, bottomRoomy;
    };
    const Row rows[] = {
        {-3, {240, 240}, {292, 240}, {460, 172}, {460, 172}}, {0, {240, 240}, {292, 240}, {460, 172}, {460, 172}},
        {1, {240, 146}, {292, 160}, {400, 120}, {400, 148}},  {2, {240, 196}, {292, 224}, {442, 120}, {482, 148}},
        {3, {240, 246}, {292, 288}, {556, 120}, {616, 148}},  {8, {240, 496}, {292, 608}, {1126, 120}, {1286, 148}},
        {10, {240, 596}, {292, 640}, {1354, 120}, {1554, 148}}, {11, {240, 640}, {292, 640}, {1468, 120}, {1688, 148}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(ScreenShape::shelfSize(Edge::right, ShelfSize::compact, row.count), row.sideCompact);
        EXPECT_EQ(ScreenShape::shelfSize(Edge::left, ShelfSize::roomy, row.count), row.sideRoomy);
        EXPECT_EQ(ScreenShape::shelfSize(Edge::bottom, ShelfSize::compact, row.count), row.bottomCompact);
        EXPECT_EQ(ScreenShape::shelfSize(Edge::bottom, ShelfSize::roomy, row.count), row.bottomRoomy);
    }
}

TEST(ScreenShape, PickKeepsTheLeftAndBottomSides)
{
    const QList<ScreenShape> shapes{{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
                                    {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)}};
    EXPECT_EQ(ScreenShape::pick(shapes, QPointF(1440, 10))->frame, shapes[1].frame);
    EXPECT_EQ(ScreenShape::pick(shapes, QPointF(1439.5, 10))->frame, shapes[0].frame);
    EXPECT_EQ(ScreenShape::pick(shapes, QPointF(10, 900))->frame, shapes[0].frame) << "nowhere: the first";
    EXPECT_EQ(ScreenShape::pick(shapes, QPointF(2000, 0))->frame, shapes[1].frame);
    EXPECT_FALSE(ScreenShape::pick({}, QPointF()));
}

TEST(ScreenShape, SideShelvesKeepTheirTopMirrorAndStopAndNoRoomIsNoShelf)
{
    const QRectF visible(0, 0, 1440, 875);
    const qreal top = ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::compact, 1).bottom();
    for (const int count : {0, 2, 3, 8, 10, 11, 40}) {
        SCOPED_TRACE(count);
        const QRectF right = ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::compact, count);
        const QRectF left = ScreenShape::shelfFrame(visible, Edge::left, ShelfSize::compact, count);
        EXPECT_EQ(right.bottom(), top) << "the top (the largest y) stays where it is";
        EXPECT_LE(right.height(), 640) << "it stops growing at its tallest";
        EXPECT_EQ(right.right(), visible.right() - ScreenShape::margin);
        EXPECT_EQ(left.left(), visible.left() + ScreenShape::margin);
        EXPECT_EQ(left.y(), right.y()) << "left and right are mirror images";
        EXPECT_EQ(left.size(), right.size());
    }
    EXPECT_EQ(ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::compact, 40).height(), 636)
        << "from its top down to the margin: no lower";
    EXPECT_EQ(ScreenShape::shelfFrame(QRectF(0, 0, 1440, 1200), Edge::right, ShelfSize::compact, 40).height(), 640)
        << "on a taller screen, its tallest";
    for (const Edge edge : {Edge::left, Edge::right, Edge::bottom}) {
        SCOPED_TRACE(int(edge));
        EXPECT_EQ(ScreenShape::shelfFrame(QRectF(0, 0, 10, 10), edge, ShelfSize::compact, 5), QRectF(12, 12, 0, 0))
            << "a screen with no room gives an empty shelf, not a negative one";
    }
    EXPECT_GT(ScreenShape::band, ScreenShape::margin) << "the shadow's room is deeper than the margin";
}

TEST(ScreenShape, FramesAndTheirConversionToQt)
{
    Platform::MemoryScreens screens;
    // Qt's frame: the bar of 25 at the top.
    screens.screens = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), QStringLiteral("one"), nullptr}};
    const QList<ScreenShape> shapes = ScreenShape::all(screens);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].visible, QRectF(0, 0, 1440, 875));
    const qreal span = ScreenShape::span(screens);

    struct Case {
        Edge edge;
        int count;
        QRectF shelf, window, qtWindow;
    };
    const Case cases[] = {
        {Edge::right, 2, {1188, 452, 240, 196}, {1164, 428, 288, 244}, {1164, 228, 288, 244}},
        {Edge::bottom, 3, {442, 12, 556, 120}, {418, -12, 604, 168}, {418, 744, 604, 168}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenShape::shelfFrame(shapes[0].visible, c.edge, ShelfSize::compact, c.count), c.shelf);
        const QRectF window = ScreenShape::windowFrame(shapes[0].visible, c.edge, ShelfSize::compact, c.count);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(ScreenShape::toQt(window, span), c.qtWindow);
    }
    // A bottom shelf wider than the area takes the area's width, from its left side.
    EXPECT_EQ(ScreenShape::shelfFrame(QRectF(0, 0, 600, 400), Edge::bottom, ShelfSize::roomy, 20),
              QRectF(12, 12, 576, 148));
    // An area smaller than the margins is empty, never negative.
    const QRectF tiny = ScreenShape::shelfFrame(QRectF(0, 0, 10, 10), Edge::right, ShelfSize::compact, 2);
    EXPECT_EQ(tiny.size(), QSizeF(0, 0));
    screens.screens.clear();
    EXPECT_TRUE(ScreenShape::all(screens).isEmpty());
}

TEST(DropRule, OperationTable)
{
    using Holdra::DragOperations;
    const QSizeF view(288, 288);
    const QStringList files{QStringLiteral("text/uri-list")};
    struct Case {
        const char* name;
        bool fromShelf;
        QPointF at;
        QStringList types;
        unsigned allowed;
        unsigned offered;
    };
    const Case cases[] = {
        {"copy offered", false, {144, 144}, files, DragOperations::copy | DragOperations::move, DragOperations::copy},
        {"link only", false, {144, 144}, files, DragOperations::link, DragOperations::link},
        {"move only", false, {144, 144}, files, DragOperations::move, 0},
        {"20 points in: the band", false, {20, 144}, files, DragOperations::copy, 0},
        {"30 points in", false, {30, 144}, files, DragOperations::copy, DragOperations::copy},
        {"a shelf item", true, {144, 144}, files, DragOperations::copy, 0},
        {"a colour", false, {144, 144}, {QStringLiteral("application/x-color")}, DragOperations::copy, 0},
        {"generic counts", false, {144, 144}, files, DragOperations::generic, DragOperations::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Holdra::DropRule::operation(c.fromShelf, c.at, view, c.types, {c.allowed}).raw, c.offered);
    }
}

TEST(DropRule, TheAnswerToWhatASourceAllowsIsNeverMove)
{
    using Holdra::DragOperations;
    const struct {
        unsigned allowed;
        unsigned answer;
    } cases[] = {
        {DragOperations::copy | DragOperations::link | DragOperations::generic | DragOperations::move, DragOperations::copy},
        {DragOperations::generic | DragOperations::move, DragOperations::generic},
        {DragOperations::link | DragOperations::move, DragOperations::link},
        {DragOperations::move, 0},
        {DragOperations::move | DragOperations::deleteOp | DragOperations::privateOp, 0},
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed);
        EXPECT_EQ(Holdra::DropRule::answer({c.allowed}).raw, c.answer);
    }
}

TEST(DragOperations, RawValuesAndQt)
{
    using Holdra::DragOperations;
    struct Case {
        unsigned raw;
        Qt::DropActions qt;
        const char* described;
    };
    const Case cases[] = {
        {23, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, "copy, link, generic and move (23)"},
        {1, Qt::CopyAction, "copy (1)"},
        {0, Qt::IgnoreAction, "none (0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DragOperations{c.raw}.toQt(), c.qt);
        EXPECT_EQ(DragOperations{c.raw}.described(), QString::fromUtf8(c.described));
    }
    EXPECT_EQ(DragOperations::fromQt(Qt::CopyAction | Qt::MoveAction).raw, 17u);
}

TEST(ItemHandle, DragPictureStacksUpToFive)
{
    const int expected[] = {0, 6, 12, 18, 24, 24, 24};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Holdra::ItemHandle::stackOffset(i), expected[i]);
    QList<Holdra::DragPayload> seven(7);
    for (auto& payload : seven) {
        payload.image = QImage(48, 48, QImage::Format_ARGB32);
        payload.image.fill(Qt::red);
    }
    EXPECT_EQ(Holdra::ItemHandle::dragPicture(seven).size(), QSize(72, 72));
}
