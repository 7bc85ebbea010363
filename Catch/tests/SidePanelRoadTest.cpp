/*
 * Drives the side panel from a drag coming near, through the drop, to the job's outcome and its
 * undo, and checks the model's stage after each step. The usual order is offer, showFor, drop,
 * settle. Jobs and undo finish later than the call that starts them, so a check before settle sees
 * the working stage and a check after it sees the outcome. Hiding times are pinned by advancing
 * the clock to just before a limit and then just past it. What ran is read from
 * TestJobs::shared(), and what was handed over for opening from the provider.
 */
#include "Catch/Side/CatchPanelSize.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include "SidePanelFixture.h"

using Catch::CatchJob;

class SidePanelRoad : public SidePanelFixture {
public:
    // Replaces the provider's list instead of adding to it. The model is not touched here, so a
    // test that aims at a spot calls this before showFor. Only the id "open" gets the flag that
    // makes a job an opening one.
    void offer(const QStringList& ids)
    {
        provider->offered.clear();
        for (const QString& id : ids)
            provider->offered << testJob(id, id == QStringLiteral("open"));
    }
    // Finds a job's spot by id, because ranking decides the order and a test can't assume an
    // index. The index is also the key into spotFrames and the value hovered() holds. A job
    // without a spot gives nullopt.
    std::optional<int> spotOf(const QString& id)
    {
        for (int i = 0; i < model().spots().size(); ++i) {
            if (model().spots()[i].job.id == id)
                return i;
        }
        return std::nullopt;
    }
    // Ends in a slash so that callers can append a bare file name.
    QString bin() const { return QDir::homePath() + QStringLiteral("/.local/share/Trash/files/"); }
};

TEST_F(SidePanelRoad, DropsAreTakenOnlyNearTheCardsWhileWaitingOrNear)
{
    showFor({photo()});
    const QRectF face = model().faceFrame;
    EXPECT_TRUE(view().accepts(face.center()));
    // Being 13 to the left of the face still counts as near. Being 15 off both its left and its
    // top does not, and neither is the panel's far corner.
    EXPECT_TRUE(view().accepts(QPointF(face.left() - 13, face.center().y())));
    EXPECT_FALSE(view().accepts(QPointF(face.left() - 15, face.top() - 15)));
    EXPECT_FALSE(view().accepts(QPointF(3, 3)));
    // Entering moves waiting to near.
    view().entered();
    EXPECT_EQ(model().stage(), Stage::near());
    // The point tested next was accepted above and only the stage has changed, so the refusal
    // comes from the stage and not from the place.
    model().setStage(Stage::working("Job copy"));
    EXPECT_FALSE(view().accepts(face.center()));
    // The panel takes the mouse only around its cards.
    const QRect region = catcher->panel()->mouseRegion();
    EXPECT_TRUE(region.contains(face.center().toPoint()));
    EXPECT_FALSE(region.contains(QPoint(3, 3)));
}

TEST_F(SidePanelRoad, OneFileAndOneJobRunsItWithoutTheList)
{
    offer({"copy"});
    showFor({photo()});
    release();
    EXPECT_TRUE(drop({photo()}));
    // Read before settle, while the outcome has not been delivered yet.
    EXPECT_EQ(model().stage(), Stage::working("Job copy"));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    // The copy lands beside its source: Sunset.png gives Sunset copy.png in the same folder.
    EXPECT_EQ(model().stage().result.files, QList<QUrl>{QUrl::fromLocalFile(folder.filePath("Sunset copy.png"))});
    EXPECT_TRUE(catcher->lastResult().has_value());
    EXPECT_EQ(TestJobs::shared().runs, 1);
}

TEST_F(SidePanelRoad, ADropOnAStillOfferedSpotRunsThatJobEvenWhenAnotherRanksHigher)
{
    offer({"nothing", "copy", "input"});
    showFor({photo()});
    const auto aimed = spotOf("copy");
    ASSERT_TRUE(aimed);
    // Were "copy" ranked first, the test could not tell the aimed job from the best ranked one.
    ASSERT_GT(*aimed, 0) << "another job ranks higher";
    view().entered();
    view().moved(model().spotFrames.value(*aimed).center());
    // Checked before the drop, because value() gives an empty frame for an unknown index and the
    // pointer would then have moved somewhere else.
    ASSERT_EQ(model().hovered(), aimed);
    EXPECT_TRUE(drop({photo()}));
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("copy"));
}

TEST_F(SidePanelRoad, TwoJobsAndNoAimedSpotShowTheList)
{
    offer({"copy", "input"});
    showFor({photo()});
    EXPECT_TRUE(drop({photo()}));
    EXPECT_EQ(model().stage(), Stage::choosing());
    EXPECT_EQ(model().rows().size(), 2);
    // The drop has only opened the list; nothing runs until a job is picked.
    EXPECT_EQ(TestJobs::shared().runs, 0);
    // A pick from the list runs through the model.
    model().run(model().rows().last().jobs.first());
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("input"));
}

TEST_F(SidePanelRoad, NoJobSaysSoAndHidesFourSecondsLater)
{
    showFor({photo()});
    release();
    // Emptied after showFor, so the panel is already out when the drop finds nothing on offer.
    provider->offered.clear();
    EXPECT_TRUE(drop({photo()}));
    EXPECT_EQ(model().stage(), Stage::failed("There's nothing I can do with that one."));
    // 3.9 s and then 4.1 s after the drop, on either side of the four second limit.
    advance(3.9);
    EXPECT_TRUE(model().shown());
    advance(0.2);
    EXPECT_FALSE(model().shown());
    // The model's shown flag falls first and the panel itself follows within 0.3 s, with the stage
    // back at waiting for the next catch.
    advance(0.3);
    EXPECT_FALSE(panelOut());
    EXPECT_EQ(model().stage(), Stage::waiting());
}

TEST_F(SidePanelRoad, PromisedFilesThatNeverArriveSaySoAfterThirtySeconds)
{
    showFor({photo()});
    release();
    // This pasteboard carries a type and a file name but no file. Nothing here fulfils the
    // receiver, so only the time limit can end the receiving stage.
    Platform::MemoryPasteboard promised;
    Platform::PasteboardItem item;
    item.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.png"));
    item.setString(Platform::PasteboardType::directSave(), QStringLiteral("Later.png"));
    promised.writeItems({item});
    promised.addPromiseReceiver(
        std::make_shared<Platform::MemoryPromiseReceiver>(QStringList{QStringLiteral("public.png")}));
    EXPECT_TRUE(view().dropped(promised));
    EXPECT_EQ(model().stage(), Stage::receiving());
    advance(29.9);
    settle();
    EXPECT_EQ(model().stage(), Stage::receiving());
    advance(0.2);
    settle();
    EXPECT_EQ(model().stage(),
              Stage::failed("That app didn't hand the file over. Try dragging it to the desktop first."));
    advance(4.7);
    EXPECT_TRUE(model().shown());
    advance(0.4);
    EXPECT_FALSE(model().shown());
}

TEST_F(SidePanelRoad, PromisedFilesThatArriveRunTheAimedJob)
{
    offer({"nothing", "copy"});
    showFor({photo()});
    const auto aimed = spotOf("copy");
    ASSERT_TRUE(aimed);
    // The aim is taken before the drop, while the file arrives after it, so the chosen spot has to
    // be remembered across the receiving stage.
    view().entered();
    view().moved(model().spotFrames.value(*aimed).center());
    Platform::MemoryPasteboard promised;
    Platform::PasteboardItem item;
    item.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.png"));
    item.setString(Platform::PasteboardType::directSave(), QStringLiteral("Later.png"));
    promised.writeItems({item});
    // Kept in a variable because the test fulfils the promise itself once the drop has been taken.
    auto receiver = std::make_shared<Platform::MemoryPromiseReceiver>(QStringList{QStringLiteral("public.png")});
    promised.addPromiseReceiver(receiver);
    EXPECT_TRUE(view().dropped(promised));
    ASSERT_TRUE(receiver->fulfil(QStringLiteral("Later.png"), QByteArray("png")));
    // Settling twice, with a hair of clock time between, lets both the arrival and the job that
    // follows from it finish.
    settle();
    advance(0.01);
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("copy"));
    EXPECT_EQ(model().stage().kind, Kind::done);
}

TEST_F(SidePanelRoad, AJobThatThrowsShowsItsMessage)
{
    offer({"fail"});
    showFor({photo()});
    EXPECT_TRUE(drop({photo()}));
    settle();
    EXPECT_EQ(model().stage(), Stage::failed(QStringLiteral("The picture is too small to shrink.")));
    // A failed job leaves no result behind, so there is nothing to undo.
    EXPECT_FALSE(catcher->lastResult());
    advance(4.9);
    EXPECT_TRUE(model().shown());
    advance(0.2);
    EXPECT_FALSE(model().shown());
}

TEST_F(SidePanelRoad, AResultStaysSevenSecondsAndLongerWhileThePointerIsOverThePanel)
{
    offer({"copy"});
    showFor({photo()});
    release();
    EXPECT_TRUE(drop({photo()}));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    // The pointer is put over the panel before the seven seconds are up, so the first look already
    // finds it there.
    screens->at = catcher->panelFrame().center();
    advance(6.9);
    EXPECT_TRUE(model().shown());
    advance(0.2);
    EXPECT_TRUE(model().shown()) << "the pointer is over it";
    advance(1.5);
    EXPECT_TRUE(model().shown());
    // The clock is at 8.6 s. Looks come at 7 s and then every 1.5 s, and the one at 8.5 s still
    // found the pointer. The next is at 10 s, so the panel is up at 9.9 s and gone at 10.2 s.
    screens->at = QPointF(10, 10);
    advance(1.3);
    EXPECT_TRUE(model().shown()) << "checked every 1.5 s";
    advance(0.3);
    EXPECT_FALSE(model().shown());

    // Dragging the result out keeps it up too, until 1.2 s after the release.
    showFor({photo()});
    release();
    EXPECT_TRUE(drop({photo()}));
    settle();
    model().draggingOut();
    // Past the usual seven seconds with the pointer far away, so only the drag can be holding the
    // panel up.
    advance(7.5);
    EXPECT_TRUE(model().shown());
    release();
    advance(1.1);
    EXPECT_TRUE(model().shown());
    advance(0.2);
    EXPECT_FALSE(model().shown());
}

TEST_F(SidePanelRoad, UndoPutsMovedFilesBackOnlyWhereNothingStandsAndSaysWhenItCouldNot)
{
    offer({"move"});
    const QUrl original = photo();
    showFor({original});
    EXPECT_TRUE(drop({original}));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    const QString moved = folder.filePath("Moved/Sunset.png");
    ASSERT_TRUE(QFile::exists(moved));
    // Something new stands where the file was.
    QFile blocker(original.toLocalFile());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("new");
    blocker.close();
    model().undo();
    // The panel says it is at work while undo runs off the main thread.
    EXPECT_EQ(model().stage(), Stage::working(QStringLiteral("Putting things back")));
    settle();
    // The file stays in Moved, since putting it back would have overwritten the new one.
    EXPECT_TRUE(QFile::exists(moved)) << "never put back over what stands there now";
    EXPECT_EQ(model().stage(), Stage::undone(QStringLiteral("Couldn't undo everything: “Sunset.png” is still there")));
    // Even an undo that could not do everything uses the result up.
    EXPECT_FALSE(catcher->lastResult());
    QFile kept(original.toLocalFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("new"));
}

TEST_F(SidePanelRoad, UndoBinsOnlyTheFilesTheJobMadeAndASecondUndoDoesNothing)
{
    offer({"copy", "input"});
    const QUrl original = photo();
    showFor({original});
    view().entered();
    view().moved(model().spotFrames.value(*spotOf("copy")).center());
    EXPECT_TRUE(drop({original}));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    const QString copy = folder.filePath("Sunset copy.png");
    ASSERT_TRUE(QFile::exists(copy));
    model().undo();
    settle();
    EXPECT_FALSE(QFile::exists(copy));
    // The copy goes to the trash and is not deleted outright, so the user can still get it back.
    EXPECT_TRUE(QFile::exists(bin() + "Sunset copy.png"));
    EXPECT_TRUE(QFile::exists(original.toLocalFile()));
    EXPECT_EQ(model().stage(), Stage::undone());
    // A second undo changes nothing.
    model().setStage(Stage::waiting());
    model().undo();
    settle();
    EXPECT_EQ(model().stage(), Stage::waiting());
    // Longer than the 1.7 s within which an undone panel is seen to hide at the end of this test,
    // so the next catch starts from a hidden panel.
    advance(2);

    // A job that names its own input as made: undo leaves the input alone.
    showFor({original});
    view().entered();
    view().moved(model().spotFrames.value(*spotOf("input")).center());
    EXPECT_TRUE(drop({original}));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    model().undo();
    settle();
    EXPECT_TRUE(QFile::exists(original.toLocalFile())) << "the user's own file never goes to the bin";
    EXPECT_FALSE(QFile::exists(bin() + "Sunset.png"));
    EXPECT_EQ(model().stage().kind, Kind::undone);
    advance(1.5);
    EXPECT_TRUE(model().shown());
    advance(0.2);
    EXPECT_FALSE(model().shown());
}

TEST_F(SidePanelRoad, AnOpeningJobHidesThePanelAndAsksTheHostToOpenIt)
{
    offer({"open"});
    showFor({photo()});
    EXPECT_TRUE(drop({photo()}));
    // No settle comes first: the panel hides within the drop itself and never enters the working
    // stage.
    EXPECT_FALSE(model().shown());
    EXPECT_NE(model().stage().kind, Kind::working);
    ASSERT_EQ(provider->opened.size(), 1);
    EXPECT_EQ(provider->opened.first().first.job.id, QStringLiteral("open"));
    EXPECT_EQ(provider->opened.first().second, QList<QUrl>{photo()});
    // Opening is left to the provider, so the job's own run is never called.
    EXPECT_EQ(TestJobs::shared().runs, 0);
}

TEST_F(SidePanelRoad, AnOutcomeOfAnOlderCatchNeverReplacesTheNewOnesStage)
{
    offer({"copy"});
    // Holds the job back until TestJobs releases it below, which lets a second catch begin while
    // the first is still at work. That release is not the fixture's release().
    TestJobs::shared().hold = true;
    showFor({photo()});
    release();
    EXPECT_TRUE(drop({photo()}));
    EXPECT_EQ(model().stage(), Stage::working("Job copy"));
    model().pause();  // the panel goes while the job runs
    // Lifts the pause at once, since otherwise the next showFor could not bring the panel out.
    catcher->setPausedUntil(std::nullopt);
    advance(0.3);
    EXPECT_FALSE(panelOut());
    showFor({photo("Next.png")});
    ASSERT_TRUE(model().shown());
    EXPECT_EQ(model().stage(), Stage::waiting());
    // The first job's outcome arrives only now, with the second catch already on show. It must
    // become the last result without touching the stage.
    TestJobs::shared().release();
    settle();
    EXPECT_EQ(model().stage(), Stage::waiting()) << "the new catch keeps its stage";
    ASSERT_TRUE(catcher->lastResult()) << "the old result can still be undone";
    model().undo();
    EXPECT_EQ(model().stage(), Stage::waiting()) << "the new catch keeps its stage while undo runs";
    settle();
    EXPECT_FALSE(QFile::exists(folder.filePath("Sunset copy.png")));
    EXPECT_EQ(model().stage(), Stage::waiting()) << "the new catch keeps its stage once undo is done";
}

TEST_F(SidePanelRoad, ShowMeRevealsTheResultsFiles)
{
    offer({"copy"});
    showFor({photo()});
    EXPECT_TRUE(drop({photo()}));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    // Passes the done stage's own files, so the check compares what was revealed with what the job
    // reported.
    model().reveal(model().stage().result.files);
    EXPECT_EQ(revealed, model().stage().result.files);
}
