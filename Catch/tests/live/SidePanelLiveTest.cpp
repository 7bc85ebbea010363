// The side panel on a real X11 desktop (Xvfb with openbox): another program
// drags a photo, the catcher spots it, the panel slides in at the right edge
// with "Make it a JPG" among its spots, the photo is dropped on that card,
// the JPG appears beside the photo with the done card, and undo puts it in
// the bin. The pointer moves through XTEST, as a person's would; each step of
// a gesture waits for the state the next one needs, never for a time, and the
// catcher's delays (how long the panel lingers) run on a clock the test moves.
#include "Catch/Side/CatchPanel.h"
#include "Catch/Side/CatchStage.h"
#include "Catch/Side/Catcher.h"
#include "Catch/Side/DoneCard.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/X11/XcbAtoms.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "DrawnPhoto.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SteppedScheduler.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>


using namespace Catch;
using TestSupport::waitFor;
using TestSupport::waitForXEvents;

namespace {

class SidePanelLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
        auto rack = std::make_shared<CatchApp::Rack>([] {}, [] {});
        CatcherServices services = CatcherServices::system();
        services.scheduler = scheduler;
        catcher = std::make_unique<Catcher>(rack, std::make_shared<ToolKit::MemoryDefaults>(),
                                            QStringLiteral("catch.enabled"), services);
        catcher->start();
        ASSERT_TRUE(catcher->isStarted()) << catcher->unavailableReason().toStdString();
    }

    void TearDown() override
    {
        source.stop();
        catcher.reset();
        windowManager.stop();
    }

    QString drawPhoto(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(saveDrawnPhoto(path, QColor(40, 120, 220)));
        return path;
    }

    bool startSource(const QString& file) { return source.startDragSource({file}); }

    // Each step of a drag is answered before the next: the source has had the
    // move, the panel its XdndPosition, the source the panel's XdndStatus.
    bool answered() { return source.waitUntilAnswered(); }

    // The panel has slid all the way in.
    bool settled() const { return catcher->model().shown() && catcher->stage() && catcher->stage()->offset() == 0; }

    QTemporaryDir dir;
    std::shared_ptr<TestSupport::SteppedScheduler> scheduler = TestSupport::SteppedScheduler::make();
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::unique_ptr<Catcher> catcher;
};

} // namespace

TEST_F(SidePanelLive, ADraggedPhotoDroppedOnMakeItAJpgBecomesAJpgAndUndoBinsIt)
{
    const QString photo = drawPhoto(QStringLiteral("Sunset.png"));
    ASSERT_TRUE(startSource(photo));
    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(pointer.glide({200, 200}, {400, 300}, 12, [&] { return answered(); }))
        << "the source never handled a step of the drag";
    ASSERT_TRUE(waitFor([&] { return catcher->session() == 1; })) << "the drag was not spotted";
    ASSERT_TRUE(waitFor([&] { return settled(); })) << "the panel did not come in";
    EXPECT_EQ(catcher->model().files, QList<QUrl>{QUrl::fromLocalFile(photo)});

    // At the right edge of the screen, 6 points in.
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = catcher->panel()->geometry();
    EXPECT_EQ(frame.right(), visible.right() - 6);
    EXPECT_EQ(frame.size(), QSize(580, 460));
    EXPECT_TRUE(catcher->panel()->isOrderedIn());
    int jpg = -1;
    for (int i = 0; i < catcher->model().spots().size(); ++i) {
        if (catcher->model().spots()[i].id() == QStringLiteral("photrel.jpg"))
            jpg = i;
    }
    ASSERT_GE(jpg, 0) << "no \"Make it a JPG\" spot";
    EXPECT_EQ(catcher->model().spots()[jpg].job.title, QStringLiteral("Make it a JPG"));

    // Xvfb has no compositing manager: only the face and the card show, and
    // the panel takes the mouse only around them.
    ASSERT_TRUE(catcher->panel()->visibleShape().has_value());
    EXPECT_TRUE(catcher->panel()->visibleShape()->contains(catcher->model().faceFrame.center().toPoint()));
    EXPECT_FALSE(catcher->panel()->visibleShape()->contains(QPoint(3, 3)));
    EXPECT_FALSE(catcher->panel()->mouseRegion().contains(QPoint(3, 3)));

    // Towards the face: the spots come out.
    const QPoint face = frame.topLeft() + catcher->model().faceFrame.center().toPoint();
    ASSERT_TRUE(pointer.glide({400, 300}, face, 16, [&] { return answered(); }))
        << "a step towards the face was never answered";
    ASSERT_TRUE(waitFor([&] { return catcher->model().stage() == CatchModel::Stage::near(); }));
    ASSERT_TRUE(waitFor([&] { return settled() && catcher->model().spotFrames.contains(jpg); }));
    const QPoint card = frame.topLeft() + catcher->model().spotFrames.value(jpg).center().toPoint();
    // The drag goes to the panel only where the X server lets it take the mouse.
    ASSERT_TRUE(waitFor([&] { return catcher->panel()->mouseRegion().contains(card - frame.topLeft()); }))
        << "the panel never took the mouse over the card";
    ASSERT_TRUE(waitForXEvents()) << "the X server never had the panel's mouse region";
    ASSERT_TRUE(pointer.glide(face, card, 10, [&] { return answered(); }))
        << "a step towards the card was never answered";
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == jpg; }));
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the panel takes the drop";
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return catcher->model().stage().kind == CatchModel::Stage::Kind::done; }))
        << "stage " << int(catcher->model().stage().kind) << " " << catcher->model().stage().text.toStdString();
    const QString made = dir.filePath(QStringLiteral("Sunset.jpg"));
    ASSERT_TRUE(QFile::exists(made));
    EXPECT_EQ(QImage(made).size(), QSize(320, 200));
    EXPECT_TRUE(QFile::exists(photo)) << "the original stays";
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DoneCard*>(catcher->stage()->card()) != nullptr; }));
    EXPECT_EQ(catcher->model().stage().result.files, QList<QUrl>{QUrl::fromLocalFile(made)});

    // Undo works off the main thread; the panel says so once it is done.
    catcher->model().undo();
    ASSERT_TRUE(waitFor([&] { return catcher->model().stage().kind != CatchModel::Stage::Kind::working; }))
        << "the undo never ended";
    EXPECT_EQ(catcher->model().stage(), CatchModel::Stage::undone());
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/.local/share/Trash/files/Sunset.jpg")));
    EXPECT_TRUE(QFile::exists(photo));
    // It lingers while the pointer is over it, past the time the undone card
    // stays, and goes once the pointer has left.
    ASSERT_EQ(pointer.pointer(), card);
    scheduler->skip(2);
    EXPECT_TRUE(catcher->model().shown());
    EXPECT_TRUE(catcher->panel()->isOrderedIn());
    pointer.moveTo({100, 100});
    scheduler->skip(2);
    EXPECT_FALSE(catcher->model().shown()) << "the panel stayed after the pointer left";
    scheduler->skip(1);
    EXPECT_TRUE(waitFor([&] { return !catcher->panel()->isOrderedIn(); })) << "the panel was never taken off the screen";
}

TEST_F(SidePanelLive, AClickIsNoCatch)
{
    ASSERT_TRUE(startSource(drawPhoto(QStringLiteral("Still.png"))));
    pointer.moveTo({200, 200});
    pointer.press();
    pointer.release();
    // Whatever the click makes happen has happened once the source has
    // handled it (any selection it took is with the X server), this program
    // has handled every event that came of it, and every delay the catcher
    // armed since (the panel's coming in) has come due.
    ASSERT_TRUE(source.waitUntilHandled()) << "the source never handled the click";
    ASSERT_TRUE(waitForXEvents()) << "this program never handled the events that followed the click";
    scheduler->skip(10);
    EXPECT_EQ(catcher->session(), 0);
    EXPECT_FALSE(catcher->model().shown());
    EXPECT_FALSE(catcher->panel() && catcher->panel()->isOrderedIn());
}
