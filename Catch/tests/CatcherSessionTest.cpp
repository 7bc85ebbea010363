// The road of one catch, driven headless: an in-memory drag pasteboard, mouse
// monitors, screens and a manual clock stand in for the desktop.
#include "CatcherFixture.h"

#include <atomic>

#include "Catch/Windows/NotchDropView.h"

#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Threads/LongTask.h"

using namespace Catch;

namespace {

class CatcherSession : public CatcherFixture {};

} // namespace

TEST_F(CatcherSession, AFileDragOpensThePanelAtNotchSize)
{
    startDrag({photo()});

    EXPECT_EQ(catcher->session(), 1);
    EXPECT_TRUE(catcher->isDragging());
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(catcher->panel()->geometry(), QRect(326, 0, 860, 560));
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(catcher->motion().liquid().width, 180);
    EXPECT_EQ(catcher->motion().liquid().height, 32);
    EXPECT_EQ(catcher->model().notch(), (NotchSpot{QSizeF(180, 32), false}));
    EXPECT_EQ(catcher->model().facts().name, QStringLiteral("Sunset.png"));
    EXPECT_EQ(catcher->model().choices().size(), 8);
    EXPECT_EQ(catcher->model().startedIn(), std::optional<QString>(QStringLiteral("Editor")));
    // The panel lets the mouse through while the island only shows.
    EXPECT_FALSE(catcher->panel()->takesMouse());
}

TEST_F(CatcherSession, ClicksWindowMovesAndTextDragsOpenNothing)
{
    struct Case {
        const char* name;
        std::function<void(CatcherSession&)> act;
    };
    const QList<Case> cases{
        {"a click", [](CatcherSession& t) {
             t.pointAt({200, 700});
             t.press();
             t.release();
         }},
        {"a window move over stale files", [](CatcherSession& t) {
             t.board->setFileURLs({t.photo()});
             t.pointAt({200, 700});
             t.press();
             t.dragTo({300, 600});
             t.dragTo({430, 40});
             t.release();
         }},
        {"a drag of text", [](CatcherSession& t) {
             t.pointAt({200, 700});
             t.press();
             t.board->setText(QStringLiteral("hello"));
             t.dragTo({300, 600});
             t.dragTo({430, 40});
         }},
        {"a drag with no press seen", [](CatcherSession& t) {
             t.board->setFileURLs({t.photo()});
             t.dragTo({430, 40});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCatcher();
        c.act(*this);
        EXPECT_EQ(catcher->session(), 0);
        EXPECT_FALSE(panelShown());
    }
}

TEST_F(CatcherSession, PausedMutedAndWorkingDragsOpenNothing)
{
    struct Case {
        const char* name;
        std::function<void(CatcherSession&)> arrange;
        qint64 sessionsBefore;
    };
    const QList<Case> cases{
        {"paused for the next hour", [](CatcherSession& t) {
             t.catcher->setPausedUntil(t.scheduler->clock().now().addSecs(3600));
         }, 0},
        {"in a muted application", [](CatcherSession& t) {
             t.catcher->setMutedApps({QStringLiteral("org.example.Editor")});
         }, 0},
        {"while a job runs", [](CatcherSession& t) {
             TestJobs::shared().hold = true;
             t.openIsland({t.photo()});
             ASSERT_TRUE(t.catcher->drop(*t.board, t.tileCentre(t.tileOf("copy"))));
             t.release();
             t.advance(0.5);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->values.clear();
        makeCatcher();
        c.arrange(*this);
        const Phase phase = catcher->model().phase();
        startDrag({photo(QStringLiteral("Other.png"))});
        EXPECT_EQ(catcher->session(), c.sessionsBefore);
        EXPECT_EQ(catcher->model().phase(), phase);
        EXPECT_NE(catcher->model().facts().name, QStringLiteral("Other.png"));
        TestJobs::shared().release();
        settle();
    }
}

TEST_F(CatcherSession, APauseEndsByItselfAfterAnHour)
{
    openIsland({photo()});
    catcher->model().pause();
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    const auto until = catcher->pausedUntil();
    ASSERT_TRUE(until.has_value());
    EXPECT_EQ(scheduler->clock().now().secsTo(*until), 3600);
    release();

    advance(3599);
    startDrag({photo()});
    EXPECT_EQ(catcher->session(), 1);
    release();

    advance(2);
    startDrag({photo()});
    EXPECT_EQ(catcher->session(), 2);
}

TEST_F(CatcherSession, FilesNoToolTakesOpenNothing)
{
    provider->offered.clear();
    startDrag({photo()});
    EXPECT_EQ(catcher->session(), 0);
    EXPECT_FALSE(panelShown());
}

TEST_F(CatcherSession, EnteringTheZoneOpensTheTilesAndDealsThem)
{
    startDrag({photo()});
    dragTo({430 + 299, 81});
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    EXPECT_EQ(catcher->motion().liquid().width, 640);
    EXPECT_EQ(catcher->motion().liquid().height, 32) << "the height follows 0.045 s later";
    EXPECT_FALSE(catcher->model().dealt());

    advance(0.045);
    EXPECT_EQ(catcher->motion().liquid().height, 384);
    advance(0.07);
    EXPECT_TRUE(catcher->model().dealt());
    EXPECT_TRUE(catcher->panel()->takesMouse());
    EXPECT_EQ(catcher->panel()->mouseRegion(), QRect(102, -8, 656, 400));
}

TEST_F(CatcherSession, TheZoneEndsFiftyPointsBelowATallNotch)
{
    const QList<std::pair<QPointF, bool>> points{{{430, 81.9}, true}, {{430, 82}, false}, {{130.5, 50}, true},
                                                 {{130, 50}, false}};
    for (const auto& [point, opens] : points) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(point.x()).arg(point.y()).toStdString());
        makeCatcher();
        startDrag({photo()});
        dragTo(point);
        EXPECT_EQ(catcher->model().phase() == Phase::open, opens);
    }
}

TEST_F(CatcherSession, ComingNearShowsTheDropAndGoingAwayTakesItBack)
{
    startDrag({photo()});
    dragTo({630, 140});
    EXPECT_EQ(catcher->model().phase(), Phase::sensing);
    EXPECT_NEAR(catcher->motion().liquid().dropR, 17.8, 0.1);
    EXPECT_NEAR(catcher->motion().liquid().dropX, 447.4, 0.1);

    dragTo({200, 700});
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(catcher->motion().liquid().dropR, 0);
    EXPECT_TRUE(panelShown());
}

TEST_F(CatcherSession, LeavingTheOpenIslandFoldsItAndComingBackOpensItAgain)
{
    openIsland({photo()});
    ASSERT_TRUE(catcher->model().dealt());

    dragTo({430, 463});  // still within 80 of the island's foot
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    dragTo({430, 464});
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_FALSE(catcher->model().dealt());
    EXPECT_EQ(catcher->motion().liquid().height, 32);
    advance(0.03);
    EXPECT_EQ(catcher->motion().liquid().width, 180);

    dragTo({430, 40});
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    EXPECT_EQ(catcher->session(), 1);
}

TEST_F(CatcherSession, HoveringLightsTilesAndWaysAndLeans)
{
    openIsland({photo()});
    const int tile = tileOf("big");
    ASSERT_GE(tile, 0);
    const QRectF frame = PlaceholderStage::tileFrame(tile);

    dragTo(frame.topLeft() + QPointF(35, 32));
    EXPECT_EQ(catcher->model().hovered(), tile);
    EXPECT_EQ(catcher->model().way(), std::nullopt);
    EXPECT_DOUBLE_EQ(catcher->model().lean().width(), 0.25 - 0.5);
    EXPECT_DOUBLE_EQ(catcher->model().lean().height(), 0.25 - 0.5);
    EXPECT_EQ(catcher->model().aimedJob()->job.id, QStringLiteral("big"));

    dragTo(PlaceholderStage::wayFrame(tile, 0).center());
    EXPECT_EQ(catcher->model().way(), 0);
    EXPECT_EQ(catcher->model().aimedJob()->job.id, QStringLiteral("small"));

    dragTo({430, 20});  // over the island, on no tile
    EXPECT_EQ(catcher->model().hovered(), std::nullopt);
    EXPECT_EQ(catcher->model().way(), std::nullopt);
}

// Offering the jobs tells no tool anything; the pointer coming to rest on a
// tile, or on one of its ways, tells that job's tool, once per arrival.
TEST_F(CatcherSession, ATileThePointerRestsOnTellsItsTool)
{
    openIsland({photo()});
    EXPECT_EQ(TestJobs::shared().near, QStringList());
    const int tile = tileOf("big");
    ASSERT_GE(tile, 0);
    const QRectF frame = PlaceholderStage::tileFrame(tile);

    dragTo(frame.topLeft() + QPointF(35, 32));
    dragTo(frame.topLeft() + QPointF(36, 33));
    EXPECT_EQ(TestJobs::shared().near, QStringList({QStringLiteral("big")}));
    dragTo(PlaceholderStage::wayFrame(tile, 0).center());
    EXPECT_EQ(TestJobs::shared().near, QStringList({QStringLiteral("big"), QStringLiteral("small")}));
    dragTo({430, 20});  // over the island, on no tile
    EXPECT_EQ(TestJobs::shared().near.size(), 2);
    dragTo(frame.topLeft() + QPointF(35, 32));
    EXPECT_EQ(TestJobs::shared().near.size(), 3);
    EXPECT_EQ(TestJobs::shared().near.last(), QStringLiteral("big"));
}

TEST_F(CatcherSession, LettingGoElsewhereCollapsesThenPutsThePanelAway)
{
    openIsland({photo()});
    release();
    EXPECT_FALSE(catcher->isDragging());
    advance(0.34);
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    advance(0.02);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_FALSE(catcher->panel()->takesMouse());
    advance(0.58);
    EXPECT_TRUE(panelShown());
    advance(0.03);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(catcher->focus()->isVisible());
}

TEST_F(CatcherSession, ANewDragBeforeThePanelIsPutAwayKeepsIt)
{
    openIsland({photo()});
    release();
    advance(0.5);
    startDrag({photo()});
    advance(0.6);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(catcher->session(), 2);
}

TEST_F(CatcherSession, FactsLoadAfterwardsAndAStaleLoadIsDropped)
{
    loadFacts = [](const QList<QUrl>& files, const FileFacts& quick) {
        FileFacts full = quick;
        full.line = QStringLiteral("loaded ") + QFileInfo(files.first().toLocalFile()).fileName();
        return full;
    };
    startDrag({photo(QStringLiteral("First.png"))});
    EXPECT_EQ(catcher->model().facts().line.left(7), QStringLiteral("Photo ·"));
    settle();
    EXPECT_EQ(catcher->model().facts().line, QStringLiteral("loaded First.png"));
    release();
    advance(1);

    // The next catch's load finishes on its worker, but its answer is not
    // back on the main thread before yet another catch begins: a drag of a
    // promised file, which loads nothing.
    startDrag({photo(QStringLiteral("Second.png"))});
    Platform::LongTask::waitForAll();
    release();
    pointAt({200, 700});
    press();
    board->clearContents();
    Platform::PasteboardItem promise;
    promise.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.jpeg"));
    promise.setString(Platform::PasteboardType::directSave(), QStringLiteral("photo.jpg"));
    board->writeItems({promise});
    dragTo({200, 700});
    ASSERT_EQ(catcher->session(), 3);
    EXPECT_TRUE(catcher->promised());
    settle();
    EXPECT_EQ(catcher->model().facts().line, QStringLiteral("Comes over when you let go"));
    EXPECT_EQ(catcher->model().facts().name, QStringLiteral("A photo"));
}

TEST_F(CatcherSession, MutingMutesTheApplicationTheDragBeganIn)
{
    openIsland({photo()});
    frontmost->app = Platform::FrontmostApp::App{QStringLiteral("org.example.Other"), QStringLiteral("Other")};
    catcher->model().mute();
    EXPECT_EQ(catcher->mutedApps(), QStringList{QStringLiteral("org.example.Editor")});
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherSession, MutingWithoutAnApplicationChangesNothing)
{
    frontmost->app.reset();
    openIsland({photo()});
    EXPECT_EQ(catcher->model().startedIn(), std::nullopt);
    catcher->model().mute();
    EXPECT_TRUE(catcher->mutedApps().isEmpty());
    EXPECT_EQ(catcher->model().phase(), Phase::open);
}

TEST_F(CatcherSession, SettingsCollapsesAndAsksTheHost)
{
    openIsland({photo()});
    catcher->model().settings();
    EXPECT_EQ(provider->settingsOpened, 1);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherSession, TryingOutOpensTheIslandAimsThenRuns)
{
    catcher->tryOut({photo()});
    EXPECT_EQ(catcher->session(), 1);
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    EXPECT_TRUE(catcher->panel()->takesMouse());
    advance(0.99);
    EXPECT_EQ(catcher->model().hovered(), std::nullopt);
    advance(0.02);
    EXPECT_EQ(catcher->model().hovered(), 0);
    advance(0.8);
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    settle();
    EXPECT_EQ(TestJobs::shared().runs, 1);
}

TEST_F(CatcherSession, TryingOutAFileNoToolTakesShowsNothing)
{
    provider->offered.clear();
    catcher->tryOut({photo()});
    EXPECT_EQ(catcher->session(), 0);
    EXPECT_FALSE(panelShown());
}

TEST_F(CatcherSession, TheDropViewTakesFilesOnlyOverATile)
{
    openIsland({photo()});
    NotchDropView* view = catcher->panel()->dropView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->moved(tileCentre(0)));
    EXPECT_EQ(catcher->model().hovered(), 0);
    EXPECT_FALSE(view->moved({430, 20}));
    view->moved(tileCentre(1));
    view->left();
    EXPECT_EQ(catcher->model().hovered(), std::nullopt);
}

// A program asks where its drag is only after the panel has answered its
// last question, and only when its pointer moves after that answer; the
// island follows the pointer on its own meanwhile. Each time the island
// lights a tile or puts one out, the program hears so, once.
TEST_F(CatcherSession, TheDraggingProgramHearsWheneverTheIslandLightsATileOrPutsItOut)
{
    openIsland({photo()});
    NotchDropView* view = catcher->panel()->dropView();
    const QPointF header(430, 40);
    // A drag of another program's that has not come over the panel hears nothing.
    dragTo(tileCentre(0));
    dragTo(header);
    EXPECT_TRUE(dropAnswer->told.isEmpty());

    // Over the panel: it asks over a tile and is answered that the drop is taken.
    pointAt(tileCentre(0));
    EXPECT_TRUE(view->moved(tileCentre(0)));
    EXPECT_TRUE(dropAnswer->told.isEmpty()) << "the answer to its own question is the toolkit's to send";
    // Off the tiles, onto another, a pixel on, off the island's reach.
    dragTo(header);
    EXPECT_EQ(dropAnswer->told, (QList<bool>{false}));
    dragTo(tileCentre(1));
    EXPECT_EQ(dropAnswer->told, (QList<bool>{false, true}));
    dragTo(tileCentre(1) + QPointF(1, 0));
    dragTo(tileCentre(2));
    EXPECT_EQ(dropAnswer->told, (QList<bool>{false, true})) << "still taken: nothing new to hear";
    dragTo(QPointF(430, 530));
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(dropAnswer->told, (QList<bool>{false, true, false}));

    // Once the drag has left the panel it hears nothing more.
    dragTo(QPointF(430, 40));
    pointAt(tileCentre(3));
    EXPECT_TRUE(view->moved(tileCentre(3)));
    view->left();
    dragTo(header);
    EXPECT_EQ(dropAnswer->told, (QList<bool>{false, true, false}));
}

// On a busy machine the answer comes late: the pointer has moved on from
// where the program asked. The island lights, and the panel answers for,
// where the pointer is now.
TEST_F(CatcherSession, ThePanelAnswersForWhereThePointerIsNow)
{
    openIsland({photo()});
    NotchDropView* view = catcher->panel()->dropView();
    pointAt(tileCentre(2));
    EXPECT_TRUE(view->moved(QPointF(430, 40))) << "asked over the header, with the pointer on a tile since";
    EXPECT_EQ(catcher->model().hovered(), 2);
    pointAt(tileCentre(1));
    EXPECT_TRUE(view->moved(tileCentre(0)));
    EXPECT_EQ(catcher->model().hovered(), 1);
}

TEST_F(CatcherSession, ThePanelGoesToTheScreenUnderThePointer)
{
    screens->screens.append({QRectF(1512, 0, 1920, 1080), QRectF(1512, 0, 1920, 1080), QStringLiteral("two"), nullptr});
    screens->at = QPointF(2000, 900);
    press();
    board->setFileURLs({photo()});
    global->send(Event::leftDragged);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(catcher->panel()->geometry(), QRect(1512 + 960 - 430, 0, 860, 560));
    EXPECT_EQ(catcher->model().notch().size.height(), 24) << "a screen without a top bar";
    EXPECT_EQ(catcher->focus()->pos(), QPoint(1512 + 960 - 700, 0));
}

TEST_F(CatcherSession, APhotosPictureShowsBeforeItsCutOutAndIsDecodedOncePerFile)
{
    std::atomic<int> decodes = 0;
    loadFacts = [&decodes](const QList<QUrl>&, const FileFacts& quick) {
        ++decodes;
        FileFacts full = quick;
        full.picture = std::make_shared<const QImage>(8, 8, QImage::Format_RGB32);
        return full;
    };
    addCutout = [](const FileFacts& loaded) {
        FileFacts with = loaded;
        with.cutout = std::make_shared<const QImage>(8, 8, QImage::Format_ARGB32);
        return with;
    };
    QList<FileFacts> shown;
    QObject::connect(&catcher->model(), &NotchModel::factsChanged,
                     [&] { shown.append(catcher->model().facts()); });

    startDrag({photo()});
    settle();
    const auto firstPicture = std::find_if(shown.begin(), shown.end(), [](const FileFacts& f) { return bool(f.picture); });
    ASSERT_NE(firstPicture, shown.end());
    EXPECT_FALSE(firstPicture->cutout) << "the previews waited for the cut-out";
    ASSERT_TRUE(catcher->model().facts().cutout);
    const Picture decoded = firstPicture->picture;
    EXPECT_EQ(catcher->model().facts().picture, decoded);
    EXPECT_EQ(decodes, 1);
    release();
    advance(1);

    // The same photo again: its facts come from the catch's cache, cut-out and all.
    shown.clear();
    startDrag({photo()});
    settle();
    EXPECT_EQ(decodes, 1);
    ASSERT_TRUE(catcher->model().facts().cutout);
    EXPECT_EQ(catcher->model().facts().picture, decoded);
}
