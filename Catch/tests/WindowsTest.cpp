// The panel's windows: where they sit, what the drop view answers, and the
// soft focus's shade.
#include "Catch/Panel/NotchPlacement.h"
#include "Catch/Windows/DropPasteboard.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchDropView.h"
#include "Catch/Windows/NotchHost.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace Catch;

namespace {

class Windows : public ::testing::Test {
protected:
    Windows()
    {
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
        text.setText(QStringLiteral("hello"));
        view->moved = [this](const QPointF& point) {
            seen.append(point);
            return QRectF(100, 100, 140, 128).contains(point);
        };
        view->dropped = [this](const QMimeData& data, const QPointF&) {
            droppedUrls = data.urls();
            return true;
        };
        view->left = [this] { ++leaves; };
    }

    // Sends a drag event of this kind at the point and says whether it was taken.
    bool send(QEvent::Type type, const QPointF& at, const QMimeData& data)
    {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
            return event.isAccepted() && event.dropAction() == Qt::CopyAction;
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
            return event.isAccepted() && event.dropAction() == Qt::CopyAction;
        }
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    }

    NotchDropView* view = new NotchDropView;
    NotchPanel panel{view};
    QMimeData files;
    QMimeData text;
    QList<QPointF> seen;
    QList<QUrl> droppedUrls;
    int leaves = 0;
};

} // namespace

TEST_F(Windows, ThePanelAndTheSoftFocusHangCentredFromTheTopOfTheScreen)
{
    const QRectF screen(0, 0, 1512, 982);
    panel.prepare();
    EXPECT_FALSE(panel.isOrderedIn());
    EXPECT_FALSE(QRect(panel.geometry()).intersects(screen.toRect())) << "parked out of sight";
    panel.place(NotchPlacement::panelFrame(screen));
    panel.orderFront();
    EXPECT_TRUE(panel.isOrderedIn());
    EXPECT_EQ(panel.geometry(), QRect(326, 0, 860, 560));
    panel.orderOut();
    EXPECT_FALSE(panel.isOrderedIn());
    EXPECT_FALSE(QRect(panel.geometry()).intersects(screen.toRect()));
    FocusWindow focus;
    focus.place(screen);
    EXPECT_EQ(focus.geometry(), QRect(56, 0, 1400, 720));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 860, 560));
}

// Mapped out of sight while the program starts, the panel draws nothing (its
// drawing would open the vision module) until it first comes on screen.
TEST_F(Windows, APreparedPanelDrawsNothingUntilItComesOnScreen)
{
    int paints = 0;
    QObject::connect(&panel, &NotchPanel::painted, [&paints] { ++paints; });
    panel.prepare();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    panel.place(NotchPlacement::panelFrame(QRectF(0, 0, 1512, 982)));
    panel.orderFront();
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints > 0; }));
}

TEST_F(Windows, ThePanelStartsLettingTheMouseThrough)
{
    EXPECT_FALSE(panel.takesMouse());
    panel.setMouseRegion(QRect(110, 0, 640, 384));
    EXPECT_TRUE(panel.takesMouse());
    EXPECT_EQ(panel.mouseRegion(), QRect(110, 0, 640, 384));
    panel.setMouseRegion({});
    EXPECT_FALSE(panel.takesMouse());
}

TEST_F(Windows, FilesAreTakenOverATileAndNowhereElse)
{
    EXPECT_FALSE(send(QEvent::DragEnter, {10, 10}, files)) << "entering over nothing";
    EXPECT_TRUE(send(QEvent::DragMove, {150, 150}, files));
    EXPECT_FALSE(send(QEvent::DragMove, {600, 150}, files));
    EXPECT_EQ(seen.last(), QPointF(600, 150)) << "points come in the panel's own coordinates";
    EXPECT_TRUE(send(QEvent::Drop, {150, 150}, files));
    EXPECT_EQ(droppedUrls, files.urls());
    droppedUrls.clear();
    EXPECT_FALSE(send(QEvent::Drop, {600, 150}, files));
    EXPECT_TRUE(droppedUrls.isEmpty());
}

TEST_F(Windows, ADragWithoutFilesIsNotLetIn)
{
    QDragEnterEvent event(QPoint(150, 150), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(Windows, ADragThatLeavesSaysSo)
{
    send(QEvent::DragEnter, {150, 150}, files);
    QDragLeaveEvent event;
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(leaves, 1);
}

TEST_F(Windows, ADragOffTheFileShelfIsNeverLetIn)
{
    QMimeData shelfItem;
    shelfItem.setUrls(files.urls());
    shelfItem.setData(Platform::PasteboardType::shelfItem(), "1");
    EXPECT_TRUE(NotchDropView::carriesFiles(files));
    EXPECT_FALSE(NotchDropView::carriesFiles(shelfItem));
    EXPECT_FALSE(send(QEvent::DragEnter, {150, 150}, shelfItem)) << "the same files, dragged off the shelf";
    EXPECT_TRUE(seen.isEmpty()) << "not even asked where it is";
    EXPECT_FALSE(send(QEvent::Drop, {150, 150}, shelfItem));
    EXPECT_TRUE(droppedUrls.isEmpty());
}

TEST_F(Windows, ANewDropViewTakesNothing)
{
    NotchDropView plain;
    EXPECT_FALSE(plain.moved({150, 150}));
    EXPECT_FALSE(plain.dropped(files, {150, 150}));
}

TEST_F(Windows, TheHostKeepsItsStageAtItsOwnSize)
{
    auto* stage = new QWidget;
    NotchHost host(stage);
    host.resize(860, 560);
    host.show();
    EXPECT_EQ(stage->parentWidget(), &host);
    EXPECT_EQ(stage->geometry(), QRect(0, 0, 860, 560));
}

TEST_F(Windows, TheSoftFocusDarkensMostUnderTheNotch)
{
    const QImage shade = FocusWindow::shade(FocusWindow::size);
    const int radius = 576;  // half of the smaller of 1.6 x 720 and 1400
    const auto alpha = [&](int x, int y) { return qAlpha(shade.pixel(x, y)); };
    EXPECT_NEAR(alpha(700, 170), 191, 2);
    EXPECT_NEAR(alpha(700 + int(radius * 0.45), 170), 89, 3);
    EXPECT_EQ(alpha(700 + radius + 2, 170), 0);
    EXPECT_EQ(alpha(0, 719), 0);
    EXPECT_GT(alpha(700, 10), alpha(700, 600));
}

TEST_F(Windows, TheSoftFocusFadesTowardsItsTarget)
{
    FocusWindow focus;
    EXPECT_EQ(focus.windowOpacity(), 0);
    focus.fade(true);
    EXPECT_EQ(focus.targetOpacity(), 1.0);
    focus.fade(false);
    EXPECT_EQ(focus.targetOpacity(), 0.0);
    EXPECT_TRUE(focus.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Windows, ADropBecomesAPasteboardOfFileUrls)
{
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png")), QUrl(QStringLiteral("https://example.org/x"))});
    const auto board = DropPasteboard::read(mixed);
    EXPECT_EQ(Platform::Pasteboard::fileURLs(*board), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png"))});
    EXPECT_EQ(board->items().size(), 2);
    EXPECT_TRUE(Platform::Pasteboard::fileURLs(*DropPasteboard::read(text)).isEmpty());
}
