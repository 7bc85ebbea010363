#include "Holdra/Views/ItemHandle.h"
#include "Holdra/Views/ShelfDropView.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Holdra;

namespace {

// Records what a handle reports, and drags that end as the test says.
struct Recorder {
    QStringList log;
    QList<DragPayload> payloads;
    Qt::DropAction outcome = Qt::CopyAction;

    HandleActions actions()
    {
        HandleActions a;
        a.press = [this](const QUuid&, bool command, bool shift) {
            log << QStringLiteral("press %1%2").arg(command).arg(shift);
        };
        a.release = [this](bool moved, int clicks) { log << QStringLiteral("release %1 %2").arg(moved).arg(clicks); };
        a.payload = [this](const std::optional<QUuid>& id) {
            log << (id ? QStringLiteral("payload id") : QStringLiteral("payload all"));
            return payloads;
        };
        a.operations = [](const QList<QUuid>&) { return DragOperations{DragOperations::copy}; };
        a.dragEnded = [this](const QList<QUuid>& ids, DragOperations done) {
            log << QStringLiteral("ended %1 %2").arg(ids.size()).arg(done.raw);
        };
        return a;
    }
};

void send(QWidget& widget, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

// Qt routes drag events only during a real drag; the test calls the handlers.
struct DropViewProbe : ShelfDropView {
    using ShelfDropView::ShelfDropView;
    using ShelfDropView::dragMoveEvent;
    using ShelfDropView::dropEvent;
};

} // namespace

TEST(ItemHandle, FourPointsStayAPressAndMoreStartsADrag)
{
    struct Case {
        qreal distance;
        QStringList log;
    };
    const Case cases[] = {
        {4.0, {"press 00", "release 0 1"}},
        {4.1, {"press 00", "payload id", "release 1 0", "ended 1 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Recorder recorder;
        recorder.payloads = {DragPayload{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/a"), {}, {}, {}}};
        ItemHandle handle(QUuid::createUuid(), QString(), recorder.actions());
        handle.resize(100, 40);
        handle.execDrag = [&](QDrag& drag, Qt::DropActions) {
            EXPECT_EQ(drag.mimeData()->urls().size(), 1);
            return recorder.outcome;
        };
        send(handle, QEvent::MouseButtonPress, {10, 10});
        send(handle, QEvent::MouseMove, {10 + c.distance, 10});
        send(handle, QEvent::MouseButtonRelease, {10 + c.distance, 10});
        EXPECT_EQ(recorder.log, c.log);
    }
}

// The keys held as the pointer moves decide what the drag offers, as a file
// manager reads them: Ctrl a copy alone, Shift a move alone, both a link
// alone, neither everything allowed; a kept file allows only a copy, and
// Shift leaves it that.
TEST(ItemHandle, TheKeysHeldAsTheDragStartsDecideWhatItOffers)
{
    const unsigned everything = DragOperations::copy | DragOperations::link | DragOperations::generic |
                                DragOperations::move;
    struct Case {
        const char* keys;
        Qt::KeyboardModifiers held;
        unsigned allowed;
        Qt::DropActions offered;
        Qt::DropAction suggested;
    };
    const Case cases[] = {
        {"none", Qt::NoModifier, everything, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {"Ctrl", Qt::ControlModifier, everything, Qt::CopyAction, Qt::CopyAction},
        {"Shift", Qt::ShiftModifier, everything, Qt::MoveAction, Qt::MoveAction},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, everything, Qt::LinkAction, Qt::LinkAction},
        {"Shift, a kept file", Qt::ShiftModifier, DragOperations::copy, Qt::CopyAction, Qt::CopyAction},
        {"Ctrl, a kept file", Qt::ControlModifier, DragOperations::copy, Qt::CopyAction, Qt::CopyAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Recorder recorder;
        recorder.payloads = {DragPayload{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/a"), {}, {}, {}}};
        HandleActions actions = recorder.actions();
        actions.operations = [&](const QList<QUuid>&) { return DragOperations{c.allowed}; };
        ItemHandle handle(QUuid::createUuid(), QString(), actions);
        handle.resize(100, 40);
        std::optional<Qt::DropActions> offered;
        handle.execDrag = [&](QDrag&, Qt::DropActions allowed) {
            offered = allowed;
            return Qt::IgnoreAction;
        };
        send(handle, QEvent::MouseButtonPress, {10, 10}, c.held);
        send(handle, QEvent::MouseMove, {30, 10}, c.held);
        ASSERT_TRUE(offered) << "no drag began";
        EXPECT_EQ(*offered, c.offered);
        EXPECT_EQ(DragOperations::fromQt(*offered).preferredQt(), c.suggested);
    }
}

// What a drag offers follows the keys pressed and let go while it runs, over
// what the items allow, not only over what it offered as it began: a drag
// begun with Ctrl offers everything again once Ctrl is let go, and a move
// once Shift is pressed instead; a kept file stays a copy. The drag's
// follower lives from just before the drag runs until it returns.
TEST(ItemHandle, WhatADragOffersFollowsTheKeysWhileItRuns)
{
    const unsigned everything = DragOperations::copy | DragOperations::link | DragOperations::generic |
                                DragOperations::move;
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        const char* keys;
        Qt::KeyboardModifiers held;
        unsigned allowed;
        Qt::KeyboardModifiers now;
        Qt::DropActions offered;
    };
    const Case cases[] = {
        {"none, then Ctrl", Qt::NoModifier, everything, Qt::ControlModifier, Qt::CopyAction},
        {"none, then Shift", Qt::NoModifier, everything, Qt::ShiftModifier, Qt::MoveAction},
        {"none, then Ctrl+Shift", Qt::NoModifier, everything, both, Qt::LinkAction},
        {"none, then Alt", Qt::NoModifier, everything, Qt::AltModifier, all},
        {"Ctrl, then let go", Qt::ControlModifier, everything, Qt::NoModifier, all},
        {"Ctrl, then Shift instead", Qt::ControlModifier, everything, Qt::ShiftModifier, Qt::MoveAction},
        {"Shift, then Ctrl as well", Qt::ShiftModifier, everything, both, Qt::LinkAction},
        {"none, then Shift, a kept file", Qt::NoModifier, DragOperations::copy, Qt::ShiftModifier, Qt::CopyAction},
        {"Ctrl, then Ctrl+Shift, a kept file", Qt::ControlModifier, DragOperations::copy, both, Qt::CopyAction},
    };
    // Counts the followers alive.
    struct Follower : Platform::DragOffer {
        explicit Follower(int& alive) : m_alive(alive) { ++m_alive; }
        ~Follower() override { --m_alive; }
        int& m_alive;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Recorder recorder;
        recorder.payloads = {DragPayload{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/a"), {}, {}, {}}};
        HandleActions actions = recorder.actions();
        actions.operations = [&](const QList<QUuid>&) { return DragOperations{c.allowed}; };
        ItemHandle handle(QUuid::createUuid(), QString(), actions);
        handle.resize(100, 40);
        int alive = 0;
        std::optional<Qt::DropActions> followed;
        Platform::DragOffer::Rule rule;
        handle.followKeys = [&](Qt::DropActions offered, Platform::DragOffer::Rule given) {
            followed = offered;
            rule = std::move(given);
            return std::make_unique<Follower>(alive);
        };
        std::optional<Qt::DropActions> execOffered;
        int aliveDuringDrag = 0;
        handle.execDrag = [&](QDrag&, Qt::DropActions allowed) {
            execOffered = allowed;
            aliveDuringDrag = alive;
            return Qt::IgnoreAction;
        };
        send(handle, QEvent::MouseButtonPress, {10, 10}, c.held);
        send(handle, QEvent::MouseMove, {30, 10}, c.held);
        ASSERT_TRUE(execOffered) << "no drag began";
        ASSERT_TRUE(followed && rule) << "the drag's keys were not followed";
        EXPECT_EQ(*followed, *execOffered) << "the follower was told another offer than the drag's";
        EXPECT_EQ(rule(c.held), *execOffered) << "the rule does not give the drag's own offer for the keys it began with";
        EXPECT_EQ(rule(c.now), c.offered);
        EXPECT_EQ(aliveDuringDrag, 1) << "the follower did not live through the drag";
        EXPECT_EQ(alive, 0) << "the follower outlived the drag";
    }
}

TEST(ItemHandle, DoubleClicksModifiersDragAllAndNothingToDrag)
{
    Recorder recorder;
    ItemHandle item(QUuid::createUuid(), QString(), recorder.actions());
    send(item, QEvent::MouseButtonPress, {5, 5}, Qt::ControlModifier | Qt::ShiftModifier);
    send(item, QEvent::MouseButtonRelease, {5, 5});
    send(item, QEvent::MouseButtonDblClick, {5, 5});
    send(item, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(recorder.log, (QStringList{"press 11", "release 0 1", "press 00", "release 0 2"}));

    recorder.log.clear();
    ItemHandle all(std::nullopt, QString(), recorder.actions());
    send(all, QEvent::MouseButtonPress, {5, 5});
    send(all, QEvent::MouseButtonRelease, {5, 5});
    send(all, QEvent::MouseButtonPress, {5, 5});
    send(all, QEvent::MouseMove, {50, 5});
    EXPECT_EQ(recorder.log, (QStringList{"release 0 0", "payload all", "release 0 1"}))
        << "no press reported; nothing to drag acts as a click";
}

TEST(ItemHandle, WhatADragCarries)
{
    const QUrl a = QUrl::fromLocalFile("/tmp/a.txt"), b = QUrl::fromLocalFile("/tmp/b.txt");
    std::unique_ptr<QMimeData> one = ItemHandle::dragData({DragPayload{{}, a, QStringLiteral("words"), {}, {}}});
    EXPECT_EQ(one->urls(), QList<QUrl>{a});
    EXPECT_EQ(one->text(), "words");
    EXPECT_TRUE(one->hasFormat(ShelfDropView::ownFormat()));
    std::unique_ptr<QMimeData> two =
        ItemHandle::dragData({DragPayload{{}, a, QStringLiteral("words"), {}, {}}, DragPayload{{}, b, {}, {}, {}}});
    EXPECT_EQ(two->urls(), (QList<QUrl>{a, b}));
    EXPECT_FALSE(two->formats().contains(QStringLiteral("text/plain")));
}

TEST(ShelfDropView, TheHighlightIsAnnouncedOncePerDragAndClearedBeforeTheDrop)
{
    auto* content = new QWidget;
    DropViewProbe view(content);
    view.resize(288, 288);
    QStringList log;
    view.onTargeted = [&](bool on) { log << (on ? "on" : "off"); };
    view.onDrop = [&](const QMimeData&) {
        log << "drop";
        return true;
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a")});
    for (const QPointF at : {QPointF(100, 100), QPointF(110, 100), QPointF(120, 120)}) {
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dragMoveEvent(&move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    }
    QDropEvent drop(QPointF(120, 120), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);
    EXPECT_EQ(log, (QStringList{"on", "off", "drop"}));

    QMimeData own;
    own.setData(ShelfDropView::ownFormat(), "1");
    own.setUrls({QUrl::fromLocalFile("/tmp/a")});
    EXPECT_EQ(view.action(own, QPointF(100, 100), Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(view.action(data, QPointF(100, 100), Qt::LinkAction), Qt::LinkAction);
    EXPECT_EQ(view.action(data, QPointF(100, 100), Qt::MoveAction), Qt::IgnoreAction);
}
