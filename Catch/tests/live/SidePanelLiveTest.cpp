// The side panel on a real X11 desktop (Xvfb with openbox): another program
// drags a photo, the catcher spots it, the panel slides in at the right edge
// with "Make it a JPG" among its spots, the photo is dropped on that card,
// the JPG appears beside the photo with the done card, and undo puts it in
// the bin. The pointer moves through XTEST, as a person's would.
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
using TestSupport::pump;
using TestSupport::waitFor;

namespace {

class SidePanelLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
        auto rack = std::make_shared<CatchApp::Rack>([] {}, [] {});
        catcher = std::make_unique<Catcher>(rack, std::make_shared<ToolKit::MemoryDefaults>(),
                                            QStringLiteral("catch.enabled"), CatcherServices::system());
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

    // The panel has slid all the way in.
    bool settled() const { return catcher->model().shown() && catcher->stage() && catcher->stage()->offset() == 0; }

    QTemporaryDir dir;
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
    pump(50);
    pointer.press();
    pump(30);
    pointer.glide({200, 200}, {400, 300}, 12);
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
    pointer.glide({400, 300}, face, 16);
    ASSERT_TRUE(waitFor([&] { return catcher->model().stage() == CatchModel::Stage::near(); }));
    ASSERT_TRUE(waitFor([&] { return settled() && catcher->model().spotFrames.contains(jpg); }));
    const QPoint card = frame.topLeft() + catcher->model().spotFrames.value(jpg).center().toPoint();
    pointer.glide(face, card, 10);
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == jpg; }));
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the panel takes the drop";
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return catcher->model().stage().kind == CatchModel::Stage::Kind::done; }, 20000))
        << "stage " << int(catcher->model().stage().kind) << " " << catcher->model().stage().text.toStdString();
    const QString made = dir.filePath(QStringLiteral("Sunset.jpg"));
    ASSERT_TRUE(QFile::exists(made));
    EXPECT_EQ(QImage(made).size(), QSize(320, 200));
    EXPECT_TRUE(QFile::exists(photo)) << "the original stays";
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DoneCard*>(catcher->stage()->card()) != nullptr; }));
    EXPECT_EQ(catcher->model().stage().result.files, QList<QUrl>{QUrl::fromLocalFile(made)});

    catcher->model().undo();
    EXPECT_EQ(catcher->model().stage(), CatchModel::Stage::undone());
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/.local/share/Trash/files/Sunset.jpg")));
    EXPECT_TRUE(QFile::exists(photo));
    // It lingers while the pointer is over it, and goes once it has left.
    pump(2000);
    EXPECT_TRUE(catcher->panel()->isOrderedIn());
    pointer.moveTo({100, 100});
    EXPECT_TRUE(waitFor([&] { return !catcher->panel()->isOrderedIn(); }, 5000));
}

TEST_F(SidePanelLive, AClickIsNoCatch)
{
    ASSERT_TRUE(startSource(drawPhoto(QStringLiteral("Still.png"))));
    pointer.moveTo({200, 200});
    pump(30);
    pointer.press();
    pump(30);
    pointer.release();
    pump(600);
    EXPECT_EQ(catcher->session(), 0);
    EXPECT_FALSE(catcher->model().shown());
    EXPECT_FALSE(catcher->panel() && catcher->panel()->isOrderedIn());
}
