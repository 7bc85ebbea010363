#include "Catch/Side/CatchView.h"
#include "Catch/Side/CatchPanelSize.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <gtest/gtest.h>

using Catch::CatchView;

namespace {

QMimeData* filesData()
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Sunset.png"))});
    return data;
}

struct Enter {
    bool accepted;
    Qt::DropAction action;
};

Enter enter(CatchView& view, const QPoint& at, const QMimeData& data)
{
    QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return {event.isAccepted(), event.dropAction()};
}

Enter move(CatchView& view, const QPoint& at, const QMimeData& data)
{
    QDragMoveEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return {event.isAccepted(), event.dropAction()};
}

bool drop(CatchView& view, const QPoint& at, const QMimeData& data)
{
    QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted();
}

} // namespace

TEST(SidePanelDropView, ByDefaultADragIsTakenForCopyingAndADropIsRefused)
{
    CatchView view;
    EXPECT_EQ(view.size(), QSize(Catch::CatchPanelSize::width, Catch::CatchPanelSize::height));
    EXPECT_TRUE(view.acceptDrops());
    std::unique_ptr<QMimeData> data(filesData());
    const Enter entered = enter(view, QPoint(100, 100), *data);
    EXPECT_TRUE(entered.accepted);
    EXPECT_EQ(entered.action, Qt::CopyAction);
    const Enter moved = move(view, QPoint(120, 100), *data);
    EXPECT_TRUE(moved.accepted);
    EXPECT_EQ(moved.action, Qt::CopyAction);
    EXPECT_FALSE(drop(view, QPoint(120, 100), *data));
}

TEST(SidePanelDropView, PointsAreTheViewsOwnTopLeftYDownAndMovedComesFirst)
{
    CatchView view;
    QStringList calls;
    QList<QPointF> points;
    int dropped = 0;
    view.moved = [&](const QPointF& p) {
        calls << "moved";
        points << p;
    };
    view.accepts = [&](const QPointF& p) {
        calls << "accepts";
        return p.x() < 300;
    };
    view.entered = [&] { calls << "entered"; };
    view.dropped = [&](const Platform::Pasteboard& board) {
        ++dropped;
        return Platform::Pasteboard::fileURLs(board).size() == 1;
    };
    std::unique_ptr<QMimeData> data(filesData());

    // 10 points below the top-left corner is y 10.
    const Enter refused = enter(view, QPoint(400, 10), *data);
    EXPECT_EQ(points.last(), QPointF(400, 10));
    EXPECT_EQ(calls, (QStringList{"moved", "accepts"})) << "a refused point is not entered";
    EXPECT_TRUE(refused.accepted) << "let in, so the moves keep coming";
    EXPECT_EQ(refused.action, Qt::IgnoreAction) << "no copy badge";

    calls.clear();
    const Enter over = move(view, QPoint(400, 40), *data);
    EXPECT_FALSE(over.accepted);
    EXPECT_EQ(calls, (QStringList{"moved", "accepts"}));
    calls.clear();
    EXPECT_FALSE(drop(view, QPoint(400, 40), *data));
    EXPECT_EQ(calls, (QStringList{"moved", "accepts"}));
    EXPECT_EQ(dropped, 0) << "a drop at a refused point is refused without asking";

    calls.clear();
    EXPECT_TRUE(enter(view, QPoint(100, 10), *data).accepted);
    EXPECT_EQ(calls, (QStringList{"moved", "accepts", "entered"}));
    EXPECT_EQ(move(view, QPoint(100, 20), *data).action, Qt::CopyAction);
    EXPECT_TRUE(drop(view, QPoint(100, 20), *data));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(points.last(), QPointF(100, 20));
}
