#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Side/SidePlacement.h"
#include "Platform/Geometry/HalfOpen.h"

#include "SidePanelFixture.h"

using Catch::CatchModel;
using Catch::SidePlacement;

class SidePanelCatcher : public SidePanelFixture {};

TEST_F(SidePanelCatcher, AClickOrADragOfTextNeverShowsThePanel)
{
    board->setFileURLs({photo()});  // files left on the board from before
    screens->at = QPointF(200, 500);
    press();
    global->send(Event::leftDragged);  // no new drag: the count did not change
    release();
    advance(1);
    EXPECT_FALSE(model().shown());
    EXPECT_FALSE(panelOut());

    press();
    board->setText(QStringLiteral("just words"));
    dragTo(QPointF(220, 520));
    advance(1);
    release();
    EXPECT_FALSE(model().shown());
    EXPECT_EQ(catcher->session(), 0);
}

TEST_F(SidePanelCatcher, LettingGoWithinTheDelayNeverShowsIt)
{
    startDrag({photo()});
    advance(0.1);
    release();
    advance(2);
    EXPECT_FALSE(model().shown());
    EXPECT_FALSE(panelOut());
}

TEST_F(SidePanelCatcher, AFileDragShowsThePanelAfterTheDelayFilledWithTheRankedJobs)
{
    startDrag({photo()});
    EXPECT_EQ(catcher->session(), 1);
    advance(0.2);
    EXPECT_FALSE(model().shown());
    advance(0.05);
    EXPECT_TRUE(model().shown());
    EXPECT_TRUE(panelOut());
    EXPECT_EQ(model().stage(), Stage::waiting());
    EXPECT_EQ(model().files, QList<QUrl>{photo()});
    EXPECT_EQ(model().spots().size(), 4);
    EXPECT_FALSE(model().rows().isEmpty());
    ASSERT_TRUE(model().startedIn());
    EXPECT_EQ(model().startedIn()->id, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(model().startedIn()->name, QStringLiteral("Editor"));
    // The stage measured itself into the model.
    EXPECT_FALSE(model().faceFrame.isEmpty());
    EXPECT_FALSE(model().contentFrame.isEmpty());

    // An application without a name is "this app".
    release();
    advance(1);
    frontmost->app = Platform::FrontmostApp::App{QStringLiteral("org.example.Nameless"), QString()};
    showFor({photo()});
    ASSERT_TRUE(model().startedIn());
    EXPECT_EQ(model().startedIn()->name, QStringLiteral("this app"));
}

TEST_F(SidePanelCatcher, ThePanelIsPlacedByTheSideRule)
{
    struct Case {
        const char* what;
        QRectF screen;
        QRectF visible;
        QPointF pointer;
        QRectF frame;
        CatchModel::Side side;
    };
    const QRectF screen(0, 0, 1512, 982);
    const QRectF visible(0, 32, 1512, 950);
    const Case cases[] = {
        {"far from the edge: centred on the pointer", screen, visible, {200, 500}, {926, 270, 580, 460},
         CatchModel::Side::right},
        {"near the bottom: held in the visible frame", screen, visible, {200, 960}, {926, 522, 580, 460},
         CatchModel::Side::right},
        {"near the top: held below the bar", screen, visible, {200, 40}, {926, 32, 580, 460}, CatchModel::Side::right},
        {"in the content band, lower half: 60 above", screen, visible, {1200, 700}, {926, 180, 580, 460},
         CatchModel::Side::right},
        {"in the content band, upper half: 60 below", screen, visible, {1200, 200}, {926, 260, 580, 460},
         CatchModel::Side::right},
        {"too short to clear the pointer: the left edge", {0, 0, 1512, 500}, {0, 32, 1512, 468}, {1200, 250},
         {6, 32, 580, 460}, CatchModel::Side::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        release();
        advance(1);
        screens->screens = {{c.screen, c.visible, QStringLiteral("one"), nullptr}};
        showFor({photo()}, c.pointer);
        ASSERT_TRUE(model().shown());
        EXPECT_EQ(catcher->panelFrame(), c.frame);
        EXPECT_EQ(catcher->panel()->geometry(), c.frame.toRect());
        EXPECT_EQ(model().side(), c.side);
        EXPECT_FALSE(Platform::HalfOpen::contains(
            catcher->panelFrame().adjusted(580 - 420, 0, 0, 0), c.pointer))
            << "the card area sits under the pointer";
    }
}

TEST_F(SidePanelCatcher, TheSideRuleIsWorkedYUpAndConvertedOnceAtTheEdge)
{
    // A screen 982 high: its y-down visible frame below a 32-point bar is the
    // y-up frame from 0 to 950.
    EXPECT_EQ(SidePlacement::toUp(QRectF(0, 32, 1512, 950), 982), QRectF(0, 0, 1512, 950));
    EXPECT_EQ(SidePlacement::toUp(QPointF(200, 500), 982), QPointF(200, 482));
    EXPECT_EQ(SidePlacement::toDown(QRectF(926, 252, 580, 460), 982), QRectF(926, 270, 580, 460));
    const auto spot = SidePlacement::place(QPointF(200, 482), QRectF(0, 0, 1512, 950));
    EXPECT_EQ(spot.frame, QRectF(926, 252, 580, 460));
    EXPECT_EQ(spot.side, CatchModel::Side::right);
}

TEST_F(SidePanelCatcher, ASecondFileDragRefillsThePanelInPlaceOnlyBeforeADrop)
{
    showFor({photo()});
    const QRectF frame = catcher->panelFrame();
    release();
    advance(0.1);
    // Before the letting-go step hides it, a new drag elsewhere.
    startDrag({photo("Other.png")}, QPointF(300, 200));
    EXPECT_EQ(model().files, QList<QUrl>{photo("Other.png")}) << "refilled at once";
    EXPECT_EQ(catcher->panelFrame(), frame) << "not moved";
    advance(1);
    EXPECT_TRUE(model().shown()) << "the new drag's panel stays";

    for (const Stage& stage : {Stage::choosing(), Stage::working("Job copy"), Stage::failed("No")}) {
        SCOPED_TRACE(int(stage.kind));
        model().setStage(stage);
        release();
        startDrag({photo("Third.png")}, QPointF(300, 300));
        EXPECT_EQ(model().files, QList<QUrl>{photo("Other.png")}) << "ignored";
        EXPECT_EQ(model().stage(), stage);
    }
}

TEST_F(SidePanelCatcher, AClickOutsideHidesThePanelWhileChoosingOnly)
{
    showFor({photo()});
    release();
    model().setStage(Stage::near());
    model().setStage(Stage::waiting());
    advance(0.1);
    screens->at = QPointF(100, 100);  // outside the panel
    press();
    release();
    EXPECT_TRUE(model().shown()) << "waiting: the click changes nothing at once";

    // Choosing (after a drop), the same click puts it away.
    model().setStage(Stage::choosing());
    advance(1);
    ASSERT_TRUE(model().shown());
    screens->at = catcher->panelFrame().center();
    press();
    release();
    EXPECT_TRUE(model().shown()) << "a click on the panel keeps it";
    screens->at = QPointF(100, 100);
    press();
    EXPECT_FALSE(model().shown());
    advance(0.3);
    EXPECT_FALSE(panelOut());
    EXPECT_EQ(model().stage(), Stage::waiting());
}

TEST_F(SidePanelCatcher, PauseAndMutedApplicationsAreHonouredAndStored)
{
    // A pause that ended a second ago: caught again, and the date stays.
    const QDateTime past = scheduler->clock().now().addSecs(-1);
    catcher->setPausedUntil(past);
    showFor({photo()});
    EXPECT_TRUE(model().shown());
    EXPECT_EQ(catcher->pausedUntil(), past);
    EXPECT_EQ(defaults->object(QStringLiteral("catch.pausedUntil")).toDateTime(), past);
    release();
    advance(1);

    // A pause in the future: ignored.
    catcher->setPausedUntil(scheduler->clock().now().addSecs(60));
    showFor({photo()});
    EXPECT_FALSE(model().shown());
    release();
    catcher->setPausedUntil(std::nullopt);
    EXPECT_FALSE(defaults->object(QStringLiteral("catch.pausedUntil")).isValid());

    // A muted application: ignored.
    catcher->setMutedApps({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(defaults->object(QStringLiteral("catch.muted")).toStringList(), (QStringList{"a", "b"}));
    frontmost->app = Platform::FrontmostApp::App{QStringLiteral("b"), QStringLiteral("Bee")};
    showFor({photo()});
    EXPECT_FALSE(model().shown());
    release();
}

TEST_F(SidePanelCatcher, TheLookSettingReadsQuietOnlyWhenItSaysSo)
{
    struct Case {
        QVariant stored;
        Catch::CatchLook look;
    };
    const Case cases[] = {{QVariant(), Catch::CatchLook::chip},
                          {QStringLiteral("quiet"), Catch::CatchLook::quiet},
                          {QStringLiteral("Quiet"), Catch::CatchLook::chip},
                          {QStringLiteral("chip"), Catch::CatchLook::chip},
                          {true, Catch::CatchLook::chip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        defaults->set(c.stored, QStringLiteral("catch.look"));
        EXPECT_EQ(catcher->look(), c.look);
    }
    // A new catcher takes its model's look from the setting; setting it stores it.
    defaults->set(QStringLiteral("quiet"), QStringLiteral("catch.look"));
    makeCatcher();
    EXPECT_EQ(model().look(), Catch::CatchLook::quiet);
    catcher->setLook(Catch::CatchLook::chip);
    EXPECT_EQ(defaults->object(QStringLiteral("catch.look")).toString(), QStringLiteral("chip"));
    EXPECT_EQ(model().look(), Catch::CatchLook::chip);
}

TEST_F(SidePanelCatcher, ComingWithin150PointsOfTheFaceBringsTheSpotsOut)
{
    showFor({photo()});
    ASSERT_EQ(model().stage(), Stage::waiting());
    const QRectF face = model().faceFrame;
    ASSERT_FALSE(face.isEmpty());
    view().moved(QPointF(face.left() - 151, face.center().y()));
    EXPECT_EQ(model().stage(), Stage::waiting());
    view().moved(QPointF(face.left() - 149, face.center().y()));
    EXPECT_EQ(model().stage(), Stage::near());
    ASSERT_TRUE(model().spotFrames.contains(0));

    // Over a spot it lights; over the face, the face.
    view().moved(model().spotFrames.value(1).center());
    EXPECT_EQ(model().hovered(), 1);
    EXPECT_FALSE(model().overFace());
    view().moved(model().faceFrame.center());
    EXPECT_EQ(model().hovered(), std::nullopt);
    EXPECT_TRUE(model().overFace());
    // Far away again: waiting, nothing lit.
    view().moved(QPointF(2, 2));
    EXPECT_EQ(model().stage(), Stage::waiting());
    EXPECT_FALSE(model().overFace());

    // The global monitor's moves are followed the same way, in panel points.
    dragTo(catcher->panelFrame().topLeft() + model().faceFrame.center());
    EXPECT_EQ(model().stage(), Stage::near());
}

TEST_F(SidePanelCatcher, NotesHandedOverWhileThePanelIsUpShowOneAfterTheOther)
{
    showFor({photo()});
    release();
    ToolKit::ChipNote first{QStringLiteral("n1"), QStringLiteral("noir"), QStringLiteral("Noir"), {}, {}, {}, {}};
    ToolKit::ChipNote second{QStringLiteral("n2"), QStringLiteral("chrome"), QStringLiteral("Chrome"), {}, {}, {}, {}};
    catcher->show(first);
    catcher->show(second);
    EXPECT_EQ(catcher->waitingNotes(), 2);
    EXPECT_FALSE(model().note());

    advance(0.7);  // the drag ended: the panel goes, and then the first note comes
    ASSERT_TRUE(model().note());
    EXPECT_EQ(model().note()->id, QStringLiteral("n1"));
    EXPECT_EQ(model().face(), (Catch::CatchFace{"noir", ""}));
    EXPECT_TRUE(model().shown());
    EXPECT_EQ(catcher->waitingNotes(), 1);
    // Notes are not followed by the pointer, nor take drops.
    view().moved(model().faceFrame.center());
    EXPECT_EQ(model().stage(), Stage::waiting());
    EXPECT_FALSE(view().accepts(model().faceFrame.center()));

    model().close();
    advance(0.3);
    ASSERT_TRUE(model().note());
    EXPECT_EQ(model().note()->id, QStringLiteral("n2"));
    model().close();
    advance(0.3);
    EXPECT_FALSE(model().note());
    EXPECT_FALSE(panelOut());
}

TEST_F(SidePanelCatcher, TryingOutLightsTheFirstSpotAndRunsItsJob)
{
    // The job is held at its start, so it is still working when looked at:
    // a quick job could otherwise be done before the test looks.
    TestJobs::shared().hold = true;
    catcher->tryOut({photo()});
    advance(0.01);
    EXPECT_TRUE(model().shown());
    EXPECT_EQ(model().stage(), Stage::near());
    const QString first = model().spots().first().job.title;
    advance(0.58);
    EXPECT_FALSE(model().hovered());
    advance(0.02);
    EXPECT_EQ(model().hovered(), 0);
    advance(0.48);
    EXPECT_EQ(model().stage(), Stage::near());
    advance(0.02);
    EXPECT_EQ(model().stage(), Stage::working(first));
    TestJobs::shared().release();
    settle();
    EXPECT_EQ(model().stage().kind, Kind::done);
}

TEST_F(SidePanelCatcher, SettingsActionsMutePauseAndOpenSettings)
{
    showFor({photo()});
    model().mute();
    EXPECT_EQ(catcher->mutedApps(), QStringList{"org.example.Editor"});
    EXPECT_FALSE(model().shown());
    advance(1);
    model().pause();
    ASSERT_TRUE(catcher->pausedUntil());
    EXPECT_EQ(*catcher->pausedUntil(), scheduler->clock().now().addSecs(3600));
    model().settings();
    EXPECT_EQ(provider->settingsOpened, 1);
}

TEST_F(SidePanelCatcher, StartingAndStoppingFollowTheOnOffSetting)
{
    EXPECT_TRUE(catcher->isStarted());
    EXPECT_TRUE(global->isInstalled());
    catcher->setEnabled(false);
    EXPECT_FALSE(catcher->isStarted());
    EXPECT_FALSE(global->isInstalled());
    EXPECT_EQ(defaults->object(QStringLiteral("catch.enabled")).toBool(), false);
    catcher->setEnabled(true);
    EXPECT_TRUE(catcher->isStarted());

    // A desktop whose drags cannot be watched: nothing installed, and why.
    catcher->stop();
    global->refuse(QStringLiteral("Catching files needs an X11 session."));
    makeCatcher();
    EXPECT_FALSE(catcher->isStarted());
    EXPECT_EQ(catcher->unavailableReason(), QStringLiteral("Catching files needs an X11 session."));
}
