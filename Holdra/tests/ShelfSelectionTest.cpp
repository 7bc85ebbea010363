#include "Holdra/Panel/ShelfSelection.h"

#include <gtest/gtest.h>

using Holdra::ShelfKey;
using Holdra::ShelfSelection;

namespace {

struct Ids {
    QList<QUuid> all{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    QUuid operator[](int i) const { return all.at(i); }
    QSet<QUuid> set(std::initializer_list<int> indexes) const
    {
        QSet<QUuid> result;
        for (int i : indexes)
            result.insert(all.at(i));
        return result;
    }
};

} // namespace

TEST(ShelfSelection, ClicksCtrlClicksAndShiftRuns)
{
    Ids ids;
    ShelfSelection s;
    EXPECT_TRUE(s.ids.isEmpty());
    s.press(ids[1], ids.all, false, false);
    s.release(false);
    EXPECT_EQ(s.ids, ids.set({1}));
    s.press(ids[2], ids.all, false, false);
    s.release(false);
    EXPECT_EQ(s.ids, ids.set({2}));

    s.press(ids[0], ids.all, true, false);  // Ctrl+click adds and anchors
    EXPECT_EQ(s.ids, ids.set({0, 2}));
    EXPECT_EQ(s.anchor, ids[0]);
    s.press(ids[2], ids.all, true, false);  // drops one that is not the anchor
    EXPECT_EQ(s.ids, ids.set({0}));
    EXPECT_EQ(s.anchor, ids[0]);
    s.press(ids[0], ids.all, true, false);  // drops the anchor: no anchor
    EXPECT_TRUE(s.ids.isEmpty());
    EXPECT_FALSE(s.anchor);

    s.press(ids[1], ids.all, false, true);  // Shift with no anchor picks one
    EXPECT_EQ(s.ids, ids.set({1}));
    s.press(ids[3], ids.all, false, true);
    EXPECT_EQ(s.ids, ids.set({1, 2, 3}));
    s.press(ids[0], ids.all, false, true);  // the other way, from the same anchor
    EXPECT_EQ(s.ids, ids.set({0, 1}));
    EXPECT_EQ(s.anchor, ids[1]);
}

TEST(ShelfSelection, APressOnOneOfSeveralKeepsThemForADragAndCollapsesOnRelease)
{
    Ids ids;
    ShelfSelection s;
    s.selectAll(ids.all);
    s.press(ids[2], ids.all, false, false);
    EXPECT_EQ(s.ids.size(), 4);
    EXPECT_EQ(s.dragIDs(ids[2], ids.all), ids.all);
    s.release(true);
    EXPECT_EQ(s.ids.size(), 4);
    s.press(ids[2], ids.all, false, false);
    s.release(false);
    EXPECT_EQ(s.ids, ids.set({2}));

    ShelfSelection a = s, b = s;
    b.pendingCollapse = ids[0];
    EXPECT_EQ(a, b);
}

TEST(ShelfSelection, DragIDs)
{
    Ids ids;
    ShelfSelection s;
    s.ids = ids.set({0, 2});
    const QList<QUuid> present{ids[0], ids[1], ids[2]};  // item 3 is missing
    EXPECT_EQ(s.dragIDs(std::nullopt, present), present);
    EXPECT_EQ(s.dragIDs(ids[3], present), QList<QUuid>());
    EXPECT_EQ(s.dragIDs(ids[2], present), (QList<QUuid>{ids[0], ids[2]}));
    EXPECT_EQ(s.dragIDs(ids[1], present), QList<QUuid>{ids[1]});
}

TEST(ShelfSelection, StepsClampAndSelectAllAnchorsTheFirst)
{
    Ids ids;
    struct Step {
        int amount;
        int picked;
    };
    ShelfSelection s;
    const Step down[] = {{1, 0}, {1, 1}, {-1, 0}, {-1, 0}};
    for (const Step& step : down) {
        s.step(step.amount, ids.all);
        EXPECT_EQ(s.ids, ids.set({step.picked}));
    }
    ShelfSelection fresh;
    fresh.step(-1, ids.all);
    EXPECT_EQ(fresh.ids, ids.set({3}));
    fresh.step(1, ids.all);
    EXPECT_EQ(fresh.ids, ids.set({3}));
    ShelfSelection none;
    none.step(1, {});
    EXPECT_TRUE(none.ids.isEmpty());

    ShelfSelection all;
    all.selectAll(ids.all);
    EXPECT_EQ(all.ids.size(), 4);
    EXPECT_EQ(all.anchor, ids[0]);
    all.selectAll({});
    EXPECT_FALSE(all.anchor);
}

TEST(ShelfSelection, Pruning)
{
    Ids ids;
    ShelfSelection s;
    s.ids = ids.set({0, 1});
    s.anchor = ids[0];
    s.prune(ids.set({1, 2, 3}));
    EXPECT_EQ(s.ids, ids.set({1}));
    EXPECT_EQ(s.anchor, ids[1]);
    s.prune(ids.set({2}));
    EXPECT_TRUE(s.ids.isEmpty());
    EXPECT_FALSE(s.anchor);
}

TEST(ShelfSelection, ClearLetsGoOfPicksAnchorAndPendingPress)
{
    Ids ids;
    const QList<QUuid> order = ids.all;
    ShelfSelection s;
    s.selectAll(order);
    s.press(ids[2], order, false, false);
    ASSERT_EQ(s.pendingCollapse, ids[2]);
    s.clear();
    EXPECT_TRUE(s.ids.isEmpty());
    EXPECT_FALSE(s.anchor);
    EXPECT_FALSE(s.pendingCollapse);
    s.release(false);
    EXPECT_TRUE(s.ids.isEmpty()) << "a press from before the clear collapses nothing";
    s.step(-1, order);
    EXPECT_EQ(s.ids, ids.set({3})) << "no anchor is left: up starts at the bottom";
}

TEST(ShelfKey, TableByOrientation)
{
    using Kind = ShelfKey::Kind;
    struct Case {
        int qtKey;
        bool ctrl;
        bool vertical;
        std::optional<ShelfKey> key;
    };
    const Case cases[] = {
        {Qt::Key_A, true, true, ShelfKey{Kind::selectAll, 0}},
        {Qt::Key_A, false, true, std::nullopt},
        {Qt::Key_Space, false, true, ShelfKey{Kind::preview, 0}},
        {Qt::Key_Space, true, true, std::nullopt},
        {Qt::Key_Backspace, false, false, ShelfKey{Kind::remove, 0}},
        {Qt::Key_Delete, false, true, ShelfKey{Kind::remove, 0}},
        {Qt::Key_Escape, false, true, ShelfKey{Kind::hide, 0}},
        {Qt::Key_Up, false, true, ShelfKey{Kind::step, -1}},
        {Qt::Key_Down, false, true, ShelfKey{Kind::step, 1}},
        {Qt::Key_Left, false, true, std::nullopt},
        {Qt::Key_Right, false, true, std::nullopt},
        {Qt::Key_Left, false, false, ShelfKey{Kind::step, -1}},
        {Qt::Key_Right, false, false, ShelfKey{Kind::step, 1}},
        {Qt::Key_Up, false, false, std::nullopt},
        {Qt::Key_Down, false, false, std::nullopt},
        {Qt::Key_B, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtKey);
        const std::optional<int> code = ShelfKey::keyCode(c.qtKey);
        const std::optional<ShelfKey> key = code ? ShelfKey::from(*code, c.ctrl, c.vertical) : std::nullopt;
        EXPECT_EQ(key, c.key);
    }
}
