// Runs under Xvfb: a real drag from another program is spotted, its files
// read, and its end seen; a click is not taken for a drag. Each step of a
// gesture waits for the state the next one needs, never for a time.
#include "Platform/X11/DragWatcher.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::X11::DragWatcher;
using TestSupport::waitFor;
using TestSupport::waitForXEvents;

namespace {

class DragWatcherLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(watcher.start()) << watcher.unavailableReason().toStdString();
        photo = dir.filePath("a photo.png");
        ASSERT_TRUE(source.startDragSource({photo}));
    }
    void TearDown() override
    {
        source.stop();
        watcher.stop();
    }

    // A step of a gesture is done once the source has handled it and the
    // watcher has had every event that came of it.
    bool handled() { return source.waitUntilHandled() && waitForXEvents(); }

    QTemporaryDir dir;
    QString photo;
    TestSupport::OtherProgram source;
    DragWatcher watcher;
    TestSupport::XTestInput pointer;
};

} // namespace

TEST_F(DragWatcherLive, SpotsAForeignDragReadsItsFilesAndSeesItEnd)
{
    QSignalSpy pressed(&watcher, &DragWatcher::leftButtonPressed);
    QSignalSpy owner(&watcher, &DragWatcher::selectionOwnerChanged);
    QSignalSpy urls(&watcher, &DragWatcher::urlsRead);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);

    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    ASSERT_TRUE(pointer.glide({200, 200}, {650, 350}, 30, [&] { return handled(); }))
        << "the source never handled a step of the drag";
    ASSERT_TRUE(waitFor([&] { return urls.count() >= 1; }));
    EXPECT_EQ(owner.count(), 1);
    EXPECT_EQ(watcher.changeCount(), 1);
    const auto read = urls.last().at(1).value<QList<QUrl>>();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().toLocalFile(), photo);
    EXPECT_TRUE(watcher.leftButtonDown());

    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_FALSE(watcher.leftButtonDown());
}

TEST_F(DragWatcherLive, AClickIsNoDrag)
{
    QSignalSpy owner(&watcher, &DragWatcher::selectionOwnerChanged);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);
    pointer.moveTo({150, 150});
    pointer.press();
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    // Had the click started a drag, its selection would be with the X server
    // once the source has handled the click, and its owner change with the
    // watcher once this program has handled what followed.
    ASSERT_TRUE(handled()) << "the source never handled the click";
    EXPECT_EQ(owner.count(), 0);
}


TEST_F(DragWatcherLive, AQuickLastMoveArrivesAndTheReleaseSaysWhereThePointerIs)
{
    QSignalSpy pressed(&watcher, &DragWatcher::leftButtonPressed);
    QSignalSpy dragged(&watcher, &DragWatcher::pointerDragged);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);
    const auto lastDragged = [&] { return dragged.isEmpty() ? QPointF() : dragged.last().at(0).toPointF(); };

    pointer.moveTo({300, 300});
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    pointer.moveTo({320, 300});
    ASSERT_TRUE(waitFor([&] { return lastDragged() == QPointF(320, 300); }));

    // A flick: a move, and the next one within the same frame once the
    // first has been seen; then the pointer rests.
    pointer.moveTo({400, 300});
    ASSERT_TRUE(waitFor([&] { return lastDragged() == QPointF(400, 300); }));
    pointer.moveTo({500, 300});
    EXPECT_TRUE(waitFor([&] { return lastDragged() == QPointF(500, 300); }))
        << "the last move of the flick never came";

    // A flick and the release at once (the X server keeps the second move
    // back 1 ms): the release reads where the pointer is.
    pointer.moveTo({600, 300});
    pointer.moveTo({700, 300}, 1);
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_EQ(released.last().at(0).toPointF(), QPointF(700, 300));
}
