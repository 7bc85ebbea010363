// Dropping files on a tile: the job runs off the main thread, the working
// tile fills, the done face shows the result or the failure, and undo.
#include "CatcherFixture.h"

#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Platform/Input/MotionCoalescer.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <QApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>

using namespace Catch;

namespace {

class CatcherDrop : public CatcherFixture {
protected:
    // Opens the island for the photo and drops it on the job's tile.
    bool dropOn(const QString& jobId, const QList<QUrl>& files)
    {
        openIsland(files);
        const int tile = tileOf(jobId);
        if (tile < 0)
            return false;
        dragTo(tileCentre(tile));
        release();
        return catcher->drop(*board, tileCentre(tile));
    }
    bool dropOn(const QString& jobId) { return dropOn(jobId, {photo()}); }

    // Files in the trash of this run's own home.
    static QStringList trashed()
    {
        QStringList names;
        QDirIterator walk(QDir::homePath() + QStringLiteral("/.local/share/Trash/files"), QDir::Files);
        while (walk.hasNext())
            names.append(QFileInfo(walk.next()).fileName());
        return names;
    }

    // The records beside them.
    static QStringList records()
    {
        return QDir(QDir::homePath() + QStringLiteral("/.local/share/Trash/info")).entryList(QDir::Files);
    }

    const NotchResult& shown() const { return *catcher->model().result(); }
};

} // namespace

TEST_F(CatcherDrop, AQuickJobRunsOffTheMainThreadAndTheDoneFaceComesAfterTheWorkingTile)
{
    ASSERT_TRUE(dropOn("copy"));
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    EXPECT_EQ(catcher->model().working(), tileOf("copy"));
    settle();
    EXPECT_NE(TestJobs::shared().thread, QThread::currentThreadId());

    advance(0.5);
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    EXPECT_GT(catcher->model().fill(), 0.3);
    EXPECT_LT(catcher->model().fill(), 0.86);
    advance(0.4);  // 0.9 s: the fill completes over 0.2 s
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    advance(0.2);
    EXPECT_DOUBLE_EQ(catcher->model().fill(), 1.0);
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    advance(0.03);  // 1.13 s: past 1.12
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    EXPECT_EQ(catcher->model().face(), NotchModel::Face::done);
    EXPECT_EQ(catcher->model().fill(), 0);
    EXPECT_EQ(shown().title, QStringLiteral("Sunset copy.png"));
    EXPECT_EQ(shown().summary, QStringLiteral("Copied"));
    EXPECT_FALSE(shown().failed);
    EXPECT_TRUE(QFile::exists(folder.filePath("Sunset copy.png")));
    ASSERT_TRUE(catcher->lastResult().has_value());
    EXPECT_EQ(catcher->motion().liquid().height, 112);
    advance(0.06);
    EXPECT_EQ(catcher->motion().liquid().width, 540);
    EXPECT_TRUE(catcher->panel()->takesMouse());
}

TEST_F(CatcherDrop, ASlowJobShowsItsResultJustAfterItEnds)
{
    TestJobs::shared().hold = true;
    ASSERT_TRUE(dropOn("copy"));
    advance(3);
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    EXPECT_DOUBLE_EQ(catcher->model().fill(), 0.86);
    TestJobs::shared().release();
    settle();
    advance(0.21);
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    advance(0.02);
    EXPECT_EQ(catcher->model().phase(), Phase::done);
}

TEST_F(CatcherDrop, FailuresShowTheirOwnWordsUnderThatDidntWork)
{
    struct Case {
        QString job;
        bool knowsTool;
        QString detail;
    };
    const QList<Case> cases{
        {QStringLiteral("fail"), true, QStringLiteral("The picture is too small to shrink.")},
        {QStringLiteral("crash"), true, QStringLiteral("disk on fire")},
        {QStringLiteral("copy"), false, QStringLiteral("That job isn't here any more.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.toStdString());
        makeCatcher();
        provider->knowsTool = c.knowsTool;
        ASSERT_TRUE(dropOn(c.job));
        settle();
        advance(1.2);
        ASSERT_EQ(catcher->model().phase(), Phase::done);
        EXPECT_EQ(shown().title, QStringLiteral("That didn't work"));
        EXPECT_EQ(shown().summary, QStringLiteral("Nothing was changed"));
        EXPECT_EQ(shown().detail.toStdString(), c.detail.toStdString());
        EXPECT_TRUE(shown().failed);
        EXPECT_FALSE(catcher->lastResult().has_value());
    }
}

// A job that failed after part of its work was done, and could not put it
// back, is never said to have changed nothing; the face keeps its size.
TEST_F(CatcherDrop, AFailureThatLeftPartOfItsWorkDoneSaysSo)
{
    const QString reason = QStringLiteral(
        "Part of “Harbour survey” is in Desktop, the rest stayed. “drafts/later/new soundings.txt” came into it or "
        "changed while it was moved.");
    TestJobs::shared().message = reason;
    TestJobs::shared().partlyDone = true;
    ASSERT_TRUE(dropOn("fail"));
    settle();
    advance(1.2);
    ASSERT_EQ(catcher->model().phase(), Phase::done);
    EXPECT_EQ(shown().title, QStringLiteral("That didn't work"));
    EXPECT_EQ(shown().summary, QStringLiteral("Only part of it was done"));
    EXPECT_EQ(shown().detail, reason);
    EXPECT_TRUE(shown().failed);
    advance(2);
    EXPECT_NEAR(catcher->motion().liquid().height, NotchLayout::done.height(), 0.5);
}

TEST_F(CatcherDrop, AWayRunsItsOwnJobAndTheTileBodyItsUsualOne)
{
    openIsland({photo()});
    const int tile = tileOf("big");
    ASSERT_GE(tile, 0);
    ASSERT_TRUE(catcher->drop(*board, PlaceholderStage::wayFrame(tile, 0).center()));
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("small"));

    makeCatcher();
    openIsland({photo()});
    ASSERT_TRUE(catcher->drop(*board, PlaceholderStage::tileFrame(tile).topLeft() + QPointF(70, 40)));
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("big"));
}

TEST_F(CatcherDrop, AQuickLastMoveOntoTheNeighbourRunsTheNeighboursJob)
{
    // The desktop's moves read together reach the catcher as one, as the
    // drag watcher passes them on; the pointer itself is wherever it is.
    Platform::MotionCoalescer moves(*scheduler, [this] { global->send(Event::leftDragged); });
    const auto moveTo = [&](const QPointF& island) {
        pointAt(island);
        moves.offer();
    };
    openIsland({photo()});
    const int rested = tileOf("copy");
    const int neighbour = tileOf("fail");
    ASSERT_EQ(neighbour, rested + 1);
    moveTo(tileCentre(rested));
    advance(0.1);
    ASSERT_EQ(catcher->model().hovered(), rested);

    // The flick: two moves 1 ms apart, and the button goes up at once.
    moveTo((tileCentre(rested) + tileCentre(neighbour)) / 2);
    advance(0.001);
    moveTo(tileCentre(neighbour));
    moves.drop();  // the release reads the pointer instead
    release();
    EXPECT_EQ(catcher->model().hovered(), neighbour) << "the lit tile is the one under the pointer";
    // The drag source's last told point still lies on the tile it rested on.
    ASSERT_TRUE(catcher->drop(*board, tileCentre(rested)));
    EXPECT_EQ(catcher->model().working(), neighbour);
    settle();
    EXPECT_EQ(TestJobs::shared().lastId, QStringLiteral("fail"));
}

TEST_F(CatcherDrop, AJobThatOpensItsToolHandsTheFilesOverAndShowsNoDoneFace)
{
    ASSERT_TRUE(dropOn("open"));
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    ASSERT_EQ(provider->opened.size(), 1);
    EXPECT_EQ(provider->opened.first().first.job.id, QStringLiteral("open"));
    EXPECT_EQ(provider->opened.first().second, QList<QUrl>{photo()});
    settle();
    advance(2);
    EXPECT_FALSE(catcher->model().result().has_value());
    EXPECT_EQ(TestJobs::shared().runs, 0);
}

TEST_F(CatcherDrop, DropsOffTheTilesOrBeforeTheIslandOpensAreRefused)
{
    startDrag({photo()});
    EXPECT_FALSE(catcher->drop(*board, tileCentre(0))) << "the island is not open";
    dragTo({430, 40});
    advance(0.2);
    EXPECT_FALSE(catcher->drop(*board, {430, 20})) << "over no tile";
    Platform::MemoryPasteboard text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(catcher->drop(text, tileCentre(0))) << "no files";
    EXPECT_EQ(catcher->model().phase(), Phase::open);
    // The settle timer then collapses the island.
    release();
    advance(0.4);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherDrop, UndoPutsTheMadeCopyInTheBin)
{
    ASSERT_TRUE(dropOn("copy"));
    settle();
    advance(1.2);
    ASSERT_TRUE(QFile::exists(folder.filePath("Sunset copy.png")));
    catcher->model().undo();
    // The files go back off the main thread; meanwhile the island says so.
    EXPECT_EQ(shown().title, QStringLiteral("Undoing…"));
    EXPECT_FALSE(catcher->lastResult().has_value());
    settle();
    EXPECT_FALSE(QFile::exists(folder.filePath("Sunset copy.png")));
    EXPECT_TRUE(QFile::exists(folder.filePath("Sunset.png")));
    EXPECT_TRUE(trashed().contains(QStringLiteral("Sunset copy.png")));
    EXPECT_EQ(shown().title, QStringLiteral("Undone"));
    EXPECT_EQ(shown().summary, QStringLiteral("Everything's as it was"));
    EXPECT_FALSE(catcher->lastResult().has_value());
    EXPECT_EQ(catcher->model().phase(), Phase::done);

    // Nothing left to undo: a second undo changes nothing.
    const NotchResult before = shown();
    catcher->undo();
    settle();
    EXPECT_EQ(shown(), before);

    advance(1.59);
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    advance(0.02);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherDrop, UndoMovesAMovedFileBack)
{
    ASSERT_TRUE(dropOn("move"));
    settle();
    advance(1.2);
    ASSERT_FALSE(QFile::exists(folder.filePath("Sunset.png")));
    catcher->undo();
    settle();
    EXPECT_TRUE(QFile::exists(folder.filePath("Sunset.png")));
    EXPECT_FALSE(QFile::exists(folder.filePath("Moved/Sunset.png")));
    EXPECT_EQ(shown().title, QStringLiteral("Undone"));
}

TEST_F(CatcherDrop, UndoThatCannotPutAFileBackSaysWhatIsLeft)
{
    ASSERT_TRUE(dropOn("move"));
    settle();
    advance(1.2);
    // Something new now stands where the file was.
    QFile taken(folder.filePath("Sunset.png"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("new");
    taken.close();
    catcher->undo();
    settle();
    EXPECT_TRUE(QFile::exists(folder.filePath("Moved/Sunset.png")));
    EXPECT_EQ(QFileInfo(folder.filePath("Sunset.png")).size(), 3);
    EXPECT_EQ(shown().title, QStringLiteral("Couldn't undo everything"));
    EXPECT_EQ(shown().summary, QStringLiteral("“Sunset.png” is still there"));
    EXPECT_EQ(shown().files, QList<QUrl>{QUrl::fromLocalFile(folder.filePath("Moved/Sunset.png"))});
    EXPECT_TRUE(shown().failed);
}

TEST_F(CatcherDrop, UndoOfAFileMovedToTheBinLeavesNoRecordBehind)
{
    provider->offered = {testJob("trash"), testJob("copy")};
    ASSERT_TRUE(dropOn("trash"));
    settle();
    advance(1.2);
    ASSERT_FALSE(QFile::exists(folder.filePath("Sunset.png")));
    ASSERT_EQ(trashed(), QStringList{QStringLiteral("Sunset.png")});
    ASSERT_EQ(records(), QStringList{QStringLiteral("Sunset.png.trashinfo")});
    catcher->undo();
    EXPECT_EQ(shown().title, QStringLiteral("Undoing…"));
    settle();
    EXPECT_TRUE(QFile::exists(folder.filePath("Sunset.png")));
    EXPECT_EQ(trashed(), QStringList());
    EXPECT_EQ(records(), QStringList());
    EXPECT_EQ(shown().title, QStringLiteral("Undone"));
}

TEST_F(CatcherDrop, UndoOfAFileMovedToTheBinWhoseOldPlaceIsTakenLeavesItInTheBin)
{
    provider->offered = {testJob("trash"), testJob("copy")};
    ASSERT_TRUE(dropOn("trash"));
    settle();
    advance(1.2);
    QFile taken(folder.filePath("Sunset.png"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("new");
    taken.close();
    catcher->undo();
    settle();
    EXPECT_EQ(QFileInfo(folder.filePath("Sunset.png")).size(), 3);
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("Sunset.png")});
    EXPECT_EQ(records(), QStringList{QStringLiteral("Sunset.png.trashinfo")});
    EXPECT_EQ(shown().title, QStringLiteral("Couldn't undo everything"));
    EXPECT_TRUE(shown().failed);
    // The island stays up until it has said how the undo went, then goes.
    advance(1.61);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherDrop, UndoNeverPutsAnInputFileInTheBin)
{
    ASSERT_TRUE(dropOn("input"));
    settle();
    advance(1.2);
    ASSERT_EQ(shown().files, QList<QUrl>{photo()});
    catcher->undo();
    settle();
    EXPECT_TRUE(QFile::exists(folder.filePath("Sunset.png")));
    EXPECT_FALSE(trashed().contains(QStringLiteral("Sunset.png")));
}

TEST_F(CatcherDrop, UndoAfterAFailureDoesNothing)
{
    ASSERT_TRUE(dropOn("fail"));
    settle();
    advance(1.2);
    const NotchResult failure = shown();
    catcher->undo();
    settle();
    EXPECT_EQ(shown(), failure);
}

TEST_F(CatcherDrop, TheMadeFilesOwnPictureReplacesTheDroppedOnesWhenItLoads)
{
    const auto picture = std::make_shared<const QImage>(4, 4, QImage::Format_RGB32);
    loadFacts = [picture](const QList<QUrl>& files, const FileFacts& quick) {
        FileFacts full = quick;
        if (files.first().fileName().contains(QStringLiteral("copy")))
            full.picture = picture;
        return full;
    };
    ASSERT_TRUE(dropOn("copy"));
    settle();
    advance(1.2);
    ASSERT_EQ(catcher->model().phase(), Phase::done);
    settle();
    EXPECT_EQ(shown().picture, picture);
}

TEST_F(CatcherDrop, AJobThatMadeNoFileIsNamedAfterTheJob)
{
    ASSERT_TRUE(dropOn("nothing"));
    settle();
    advance(1.2);
    EXPECT_EQ(shown().title, QStringLiteral("Job nothing"));
}

TEST_F(CatcherDrop, TheDoneFaceStaysWhileThePointerRestsOnIt)
{
    ASSERT_TRUE(dropOn("copy"));
    settle();
    advance(1.2);
    pointAt({430, 50});
    advance(8);
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    advance(1.5);
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    pointAt({430, 300});
    advance(1.5);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherDrop, AClickOnTheDoneIslandKeepsItAndAClickElsewhereDismissesIt)
{
    ASSERT_TRUE(dropOn("copy"));
    settle();
    advance(1.2);
    pointAt({430 + 270 + 3, 50});  // within 4 points of the done island's side
    press();
    release();
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    pointAt({430 + 270 + 5, 50});
    press();
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
}

TEST_F(CatcherDrop, DraggingTheResultOutLetsTheIslandGoAfterTheDrop)
{
    ASSERT_TRUE(dropOn("copy"));
    settle();
    advance(1.2);
    pointAt({430, 50});
    press();
    catcher->model().draggingOut();
    pointAt({700, 400});
    // The result's own drag replaces the drag pasteboard.
    board->setFileURLs(shown().files);
    global->send(Event::leftDragged);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(catcher->motion().liquid().dropX, 700) << "the drop was torn off towards the pointer";
    EXPECT_EQ(catcher->motion().liquid().dropY, 122);
    EXPECT_EQ(catcher->motion().liquid().dropR, 0);
    release();
    EXPECT_EQ(catcher->session(), 1);
}

TEST_F(CatcherDrop, PromisedFilesStartTheTileAtOnceAndRunWhenTheyArrive)
{
    openIsland({photo()});
    Platform::MemoryPasteboard promised;
    Platform::PasteboardItem item;
    item.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.png"));
    item.setString(Platform::PasteboardType::directSave(), QStringLiteral("Later.png"));
    promised.writeItems({item});
    auto receiver = std::make_shared<Platform::MemoryPromiseReceiver>(QStringList{QStringLiteral("public.png")});
    promised.addPromiseReceiver(receiver);

    ASSERT_TRUE(catcher->drop(promised, tileCentre(tileOf("copy"))));
    EXPECT_EQ(catcher->model().phase(), Phase::working);
    EXPECT_EQ(TestJobs::shared().runs, 0);
    ASSERT_TRUE(receiver->fulfil(QStringLiteral("Later.png"), QByteArray("png")));
    settle();
    advance(0.01);
    settle();
    EXPECT_EQ(TestJobs::shared().runs, 1);
    advance(1.2);
    EXPECT_EQ(shown().title, QStringLiteral("Later copy.png"));
}

TEST_F(CatcherDrop, APromiseThatNeverArrivesSaysSo)
{
    openIsland({photo()});
    Platform::MemoryPasteboard promised;
    Platform::PasteboardItem item;
    item.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.png"));
    item.setString(Platform::PasteboardType::directSave(), QStringLiteral("Later.png"));
    promised.writeItems({item});
    promised.addPromiseReceiver(
        std::make_shared<Platform::MemoryPromiseReceiver>(QStringList{QStringLiteral("public.png")}));
    ASSERT_TRUE(catcher->drop(promised, tileCentre(0)));
    advance(30.1);
    settle();
    EXPECT_EQ(shown().detail,
              QStringLiteral("That app didn't hand the file over. Try dragging it to the desktop first."));
}

// Another program's promised files are known only by stand-ins while the
// drag is in the air, and what comes on the drop may be something else: a
// folder for a PDF, a picture and a folder for a video, more or fewer than
// were promised. A tile's job runs (or opens its tool) only on what it is
// offered for; otherwise the island says what it can't work on, and nothing
// runs.
TEST_F(CatcherDrop, PromisedFilesThatComeAsSomethingElseAreNotWorkedOn)
{
    const auto all = [](const QList<QUrl>& files, const char* type) {
        return std::all_of(files.begin(), files.end(), [type](const QUrl& file) {
            return ToolKit::FileJobPlace::conforms(file, QString::fromLatin1(type));
        });
    };
    struct Case {
        const char* name;
        QStringList promised;  // the types the drag names
        QString job;
        QStringList came;      // names; a folder's ends in "/"
        QString detail;        // none: the job ran
    };
    const QList<Case> cases{
        {"a PDF for a PDF", {"com.adobe.pdf"}, "copy", {"Letter.pdf"}, {}},
        {"a folder for a PDF", {"com.adobe.pdf"}, "copy", {"Letter/"},
         QStringLiteral("“Job copy” can't work on a folder.")},
        {"a picture and a folder for a video", {"public.mpeg-4"}, "input", {"Cover.jpg", "Extras/"},
         QStringLiteral("“Job input” can't work on a JPG and a folder.")},
        {"two videos for one", {"public.mpeg-4"}, "input", {"A.mp4", "B.mp4"},
         QStringLiteral("“Job input” takes one at a time, not 2 MP4s.")},
        {"one PDF for two", {"com.adobe.pdf", "com.adobe.pdf"}, "nothing", {"A.pdf"},
         QStringLiteral("“Job nothing” takes more than one PDF.")},
        {"a folder for a job that opens its tool", {"com.adobe.pdf"}, "open", {"Letter/"},
         QStringLiteral("“Job open” can't work on a folder.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCatcher();
        TestJobs::shared().reset();
        provider->opened.clear();
        provider->offering = [&all](const QList<QUrl>& files) {
            QList<ToolKit::FileJob> jobs;
            if (files.size() == 1 && all(files, "com.adobe.pdf"))
                jobs << testJob("copy") << testJob("open", true);
            if (files.size() == 1 && all(files, "public.movie"))
                jobs << testJob("input");
            if (files.size() >= 2 && all(files, "com.adobe.pdf"))
                jobs << testJob("nothing");
            return jobs;
        };
        const auto sender = openIslandForPromise(c.promised, c.came.size());
        const int tile = tileOf(c.job);
        ASSERT_GE(tile, 0) << "the job is offered for the stand-ins";
        release();
        ASSERT_TRUE(catcher->drop(*board, tileCentre(tile)));
        QList<Sent> came;
        for (const QString& name : c.came)
            came << Sent{name};
        sendPromised(*sender, came);
        ASSERT_EQ(catcher->model().phase(), Phase::done);
        if (c.detail.isEmpty()) {
            EXPECT_EQ(TestJobs::shared().runs, 1);
            EXPECT_FALSE(shown().failed);
            continue;
        }
        EXPECT_EQ(shown().title, QStringLiteral("That didn't work"));
        EXPECT_EQ(shown().summary, QStringLiteral("Nothing was changed"));
        EXPECT_EQ(shown().detail.toStdString(), c.detail.toStdString());
        EXPECT_TRUE(shown().failed);
        EXPECT_EQ(TestJobs::shared().runs, 0);
        EXPECT_TRUE(provider->opened.isEmpty());
        EXPECT_FALSE(catcher->lastResult().has_value());
    }
}

TEST_F(CatcherDrop, AResultForAnIslandThatWentAwayIsShownWhenNothingElseIs)
{
    TestJobs::shared().hold = true;
    ASSERT_TRUE(dropOn("copy"));
    catcher->setEnabled(false);  // collapses the working island
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    advance(1);
    EXPECT_FALSE(panelShown());
    TestJobs::shared().release();
    settle();
    advance(1.2);
    EXPECT_EQ(catcher->model().phase(), Phase::done);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(shown().title, QStringLiteral("Sunset copy.png"));
    ASSERT_TRUE(catcher->lastResult().has_value());
}

TEST_F(CatcherDrop, AResultThatArrivesDuringAnotherCatchIsKeptAndNoted)
{
    QSignalSpy notes(catcher.get(), &NotchCatcher::note);
    TestJobs::shared().hold = true;
    ASSERT_TRUE(dropOn("copy"));
    catcher->model().pause();
    catcher->setPausedUntil(std::nullopt);
    advance(1);
    startDrag({photo(QStringLiteral("Next.png"))});
    ASSERT_EQ(catcher->session(), 2);
    TestJobs::shared().release();
    settle();
    advance(1.2);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(catcher->model().facts().name, QStringLiteral("Next.png"));
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.first().first().toString(), QStringLiteral("“Sunset copy.png” is done."));
    ASSERT_TRUE(catcher->lastResult().has_value());
    catcher->undo();
    settle();
    EXPECT_FALSE(QFile::exists(folder.filePath("Sunset copy.png")));
}

TEST_F(CatcherDrop, TheIslandsOwnViewsReportTheTilesThatTakeTheDrop)
{
    realStage = true;
    makeCatcher();
    openIsland({photo()});
    const int tile = tileOf("copy");
    ASSERT_TRUE(catcher->model().frames().contains(NotchModel::Target::tileAt(tile)));
    // The views report afresh on every change, so the frame is copied.
    const QRectF frame = catcher->model().frames().value(NotchModel::Target::tileAt(tile));
    EXPECT_TRUE(NotchMath::island(NotchLayout::open).contains(frame));
    dragTo(frame.center());
    EXPECT_EQ(catcher->model().hovered(), tile);
    EXPECT_TRUE(catcher->panel()->dropView()->moved(frame.center()));
    ASSERT_TRUE(catcher->drop(*board, frame.center()));
    settle();
    advance(1.2);
    EXPECT_EQ(shown().title, QStringLiteral("Sunset copy.png"));
}

// Another program's drop message comes after its button is up, and on a busy
// machine well after the island would fold. While that drag is still over
// the island, neither left nor dropped, the island waits for it (a while,
// not for ever); a drag that has left lets it fold as soon as ever.
TEST_F(CatcherDrop, TheIslandWaitsForADropStillOnItsWay)
{
    enum class Then { drop, leave, nothing };
    const struct {
        const char* name;
        Then then;
        double wait;
        Phase phase;
    } cases[] = {
        {"a drop 1.5 s after the release lands", Then::drop, 1.5, Phase::working},
        {"a drag that left folds at once", Then::leave, 0.4, Phase::idle},
        {"a drop that never comes is waited for only a while", Then::nothing, 3.5, Phase::idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeCatcher();
        openIsland({photo()});
        const int tile = tileOf("copy");
        ASSERT_GE(tile, 0);
        QWidget* view = catcher->panel()->dropView();
        QMimeData data;
        data.setUrls({photo()});
        const QPointF at = tileCentre(tile);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        dragTo(at);
        release();
        if (c.then == Then::leave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view, &leave);
        }
        advance(c.wait);
        if (c.then == Then::drop) {
            ASSERT_EQ(catcher->model().phase(), Phase::open) << "folded while the drop was on its way";
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &drop);
            EXPECT_TRUE(drop.isAccepted());
        }
        EXPECT_EQ(catcher->model().phase(), c.phase);
        settle();
        advance(1.5);
    }
}
