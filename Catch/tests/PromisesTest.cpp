#include "Catch/Engine/Promises.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Time/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Catch;
using Platform::MemoryPasteboard;
using Platform::MemoryPromiseReceiver;
using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace {

class PromisesTest : public ::testing::Test {
protected:
    QUrl holdingUrl() const { return QUrl::fromLocalFile(holding.path() + "/"); }
    Promises::Receiving how() { return {holdingUrl(), &scheduler, Promises::waitLimit}; }

    static QStringList names(const QList<QUrl>& urls)
    {
        QStringList result;
        for (const QUrl& url : urls)
            result.append(QFileInfo(url.toLocalFile()).fileName());
        return result;
    }

    // Items that each promise a file of the given type.
    void promise(const QStringList& contentTypes)
    {
        board.clearContents();
        QList<PasteboardItem> items;
        for (const QString& type : contentTypes) {
            PasteboardItem item;
            item.setString(PasteboardType::promisedContentType(), type);
            item.setString(PasteboardType::directSave(), "suggested");
            items.append(item);
        }
        board.writeItems(items);
    }

    std::shared_ptr<MemoryPromiseReceiver> addReceiver(QStringList types, QList<MemoryPromiseReceiver::File> atOnce = {})
    {
        auto receiver = std::make_shared<MemoryPromiseReceiver>(std::move(types), std::move(atOnce));
        board.addPromiseReceiver(receiver);
        return receiver;
    }

    // Starts a receive; the answer lands in `delivered`, counting the calls.
    void receive()
    {
        Promises::receive(board, [this](const QList<QUrl>& files) {
            delivered = files;
            ++calls;
        }, how());
    }

    static void age(const QString& path, qint64 seconds)
    {
        const timespec when{time(nullptr) - seconds, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    static void write(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir holding;
    Platform::ManualScheduler scheduler;
    MemoryPasteboard board;
    QList<QUrl> delivered;
    int calls = 0;
};

} // namespace

TEST_F(PromisesTest, APromisedJpegStandsInAsAJpegInTheHoldingFolder)
{
    promise({"public.jpeg"});
    const QList<QUrl> standIns = Promises::standIns(board, holdingUrl());
    ASSERT_EQ(standIns.size(), 1);
    EXPECT_EQ(standIns.first(), QUrl::fromLocalFile(QDir(holding.path()).filePath("promised-1.jpeg")));
    EXPECT_FALSE(QFile::exists(standIns.first().toLocalFile()));
}

TEST_F(PromisesTest, StandInsAreNumberedInPasteboardOrder)
{
    promise({"public.png", "com.example.unknown", "com.adobe.pdf", "public.jpeg"});
    EXPECT_EQ(names(Promises::standIns(board, holdingUrl())),
              (QStringList{"promised-1.png", "promised-2.pdf", "promised-3.jpeg"}));
}

TEST_F(PromisesTest, TheOlderPromiseListNamesTypesOrExtensions)
{
    board.clearContents();
    board.setPropertyList(PasteboardType::filesPromise(),
                          QStringList{"public.jpeg", "pdf", "MOV", "com.example.unknown", "qqqzzz"});
    EXPECT_EQ(names(Promises::standIns(board, holdingUrl())),
              (QStringList{"promised-1.jpeg", "promised-2.pdf", "promised-3.mov"}));
}

TEST_F(PromisesTest, PerItemTypesComeBeforeTheOlderList)
{
    promise({"public.png"});
    board.setPropertyList(PasteboardType::filesPromise(), QStringList{"pdf"});
    EXPECT_EQ(names(Promises::standIns(board, holdingUrl())), QStringList{"promised-1.png"});
}

TEST_F(PromisesTest, APromiseOfNoUsableTypeGivesOneGenericStandIn)
{
    struct Case {
        const char* what;
        std::function<void()> fill;
    };
    const QList<Case> cases{
        {"nothing at all", [&] { board.clearContents(); }},
        {"unknown item types", [&] { promise({"com.example.unknown", ""}); }},
        {"an older list that is not a list",
         [&] {
             board.clearContents();
             board.setPropertyList(PasteboardType::filesPromise(), QString("public.jpeg"));
         }},
        {"an older list of numbers",
         [&] {
             board.clearContents();
             board.setPropertyList(PasteboardType::filesPromise(), QVariantList{1, 2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        EXPECT_EQ(names(Promises::standIns(board, holdingUrl())), QStringList{"promised-1.data"});
    }
}

TEST_F(PromisesTest, PresenceIsToldByThePromiseTypes)
{
    EXPECT_FALSE(Promises::present(board));
    board.setFileURLs({QUrl::fromLocalFile("/tmp/a.png")});
    EXPECT_FALSE(Promises::present(board));
    promise({"public.jpeg"});
    EXPECT_TRUE(Promises::present(board));
    board.clearContents();
    board.setPropertyList(PasteboardType::filesPromise(), QStringList{"jpg"});
    EXPECT_TRUE(Promises::present(board));
}

TEST_F(PromisesTest, WithoutReceiversDoneIsCalledAtOnceWithNothing)
{
    board.setFileURLs({QUrl::fromLocalFile("/tmp/a.png")});
    receive();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(scheduler.pending(), 0);
    EXPECT_TRUE(QDir(holding.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(PromisesTest, FilesThatArriveAtOnceAreHandedOverOnTheNextTurnSortedByName)
{
    promise({"public.jpeg", "public.jpeg"});
    addReceiver({"public.jpeg"}, {{"b photo.jpg", "bbb"}});
    addReceiver({"public.jpeg"}, {{"a photo.jpg", "aa"}});
    receive();
    EXPECT_EQ(calls, 0);  // handed over on the main loop, never inside receive()
    scheduler.flush();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), (QStringList{"a photo.jpg", "b photo.jpg"}));
    const QString folder = QFileInfo(delivered.first().toLocalFile()).path();
    EXPECT_EQ(QFileInfo(folder).path(), QDir::cleanPath(holding.path()));
    EXPECT_FALSE(QUuid::fromString(QFileInfo(folder).fileName()).isNull());
    EXPECT_EQ(scheduler.pending(), 0);  // the time-out went with the delivery
}

TEST_F(PromisesTest, LateArrivalsFromOtherThreadsAreSortedByName)
{
    auto first = addReceiver({"public.jpeg", "public.png"});
    auto second = addReceiver({});
    receive();
    ASSERT_TRUE(first->asked());
    ASSERT_TRUE(second->asked());
    QThread* sender = QThread::create([&] {
        first->fulfil("c.png", "c");
        second->fulfil("b.bin", "b");
        first->fulfil("a.jpeg", "a");
    });
    sender->start();
    sender->wait();
    delete sender;
    scheduler.flush();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), (QStringList{"a.jpeg", "b.bin", "c.png"}));
}

TEST_F(PromisesTest, ASilentSenderIsWaitedForThirtySecondsAtMost)
{
    auto answers = addReceiver({"public.jpeg"});
    addReceiver({"public.jpeg"});  // never answers
    receive();
    answers->fulfil("here.jpg", "x");
    scheduler.advance(29.9);
    EXPECT_EQ(calls, 0);
    scheduler.advance(0.2);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), QStringList{"here.jpg"});
}

// The wait ends 30 s after it began when no sender made headway, even with a
// sender's file still owed: that sender is cut off (what it sent goes with
// it), and done hears what had come by then. What the cut-off sender reports later is never delivered.
TEST_F(PromisesTest, TheWaitEndsThirtySecondsAfterItBeganAndCutsOffASenderStillSending)
{
    auto quick = addReceiver({"public.jpeg"});
    auto slow = addReceiver({"public.jpeg"});
    receive();
    quick->fulfil("quick.jpg", "x");
    scheduler.advance(Promises::waitLimit - 0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(slow->stopped());
    scheduler.advance(0.2);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), QStringList{"quick.jpg"});
    EXPECT_TRUE(slow->stopped()) << "the sender still sending was never cut off";
    EXPECT_FALSE(slow->fulfil("slow.jpg", "x"));
    scheduler.advance(100);
    EXPECT_EQ(calls, 1);
}

// Bytes a sender writes are an answer: the limit counts from its last
// headway, never past the outer bound from the call. A sender that writes its
// file for 40 s, a piece every 10 s, is waited for; one that stops is cut off
// a limit after its last headway; one that never stops, at the outer bound;
// one silent from the start, at the limit as ever.
TEST_F(PromisesTest, TheWaitFollowsTheSendersHeadwayUpToTheOuterBound)
{
    constexpr double limit = Promises::waitLimit;
    constexpr double longest = Platform::PromiseReceiver::longestSeconds;
    struct Case {
        const char* what;
        double writesFor;   // seconds of headway, a piece every 10 s
        bool delivers;      // the file comes once the headway ends
        double endsAt;      // when done is heard, from the call
    };
    const Case cases[] = {
        {"writes for 40 s, then delivers", 40, true, 40},
        {"writes for 40 s, then goes quiet", 40, false, 40 + limit},
        {"silent from the start", 0, false, limit},
        {"writes for ever", longest + 100, false, longest},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        board.clearContents();
        auto sender = addReceiver({"public.jpeg"});
        const double start = scheduler.clock().seconds();
        const auto at = [&] { return scheduler.clock().seconds() - start; };
        int heard = 0;
        double heardAt = -1;
        QList<QUrl> files;
        Promises::receive(board, [&](const QList<QUrl>& came) {
            ++heard;
            heardAt = at();
            files = came;
        }, how());
        for (double t = 10; t <= each.writesFor && heard == 0; t += 10) {
            scheduler.advance(10);
            if (heard == 0) {
                ASSERT_TRUE(sender->headway());
            }
        }
        if (each.delivers) {
            ASSERT_EQ(heard, 0) << "ended " << heardAt << " s after the call, with the sender still writing";
            ASSERT_TRUE(sender->fulfil("slow.jpg", "x"));
            scheduler.flush();
            ASSERT_EQ(heard, 1);
            EXPECT_EQ(names(files), QStringList{"slow.jpg"});
            EXPECT_FALSE(sender->stopped());
            continue;
        }
        scheduler.advance(limit + 5);
        ASSERT_EQ(heard, 1) << "still waiting " << at() << " s after the call";
        EXPECT_NEAR(heardAt, each.endsAt, 1e-6);
        EXPECT_TRUE(files.isEmpty());
        EXPECT_TRUE(sender->stopped()) << "the sender was never cut off";
    }
}

TEST_F(PromisesTest, NothingArrivingEndsWithAnEmptyListAfterTheWait)
{
    addReceiver({"public.jpeg"});
    receive();
    scheduler.advance(Promises::waitLimit);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(PromisesTest, DoneIsCalledOnceEvenWhenFilesComeAfterTheWait)
{
    auto late = addReceiver({"public.jpeg"});
    receive();
    scheduler.advance(31);
    ASSERT_EQ(calls, 1);
    late->fulfil("late.jpg", "x");
    scheduler.advance(100);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(PromisesTest, AFailedPromiseIsLeftOutAndTheOthersStillArrive)
{
    auto failing = addReceiver({"public.jpeg"});
    auto fine = addReceiver({"public.png"});
    receive();
    failing->fail("The sender could not write it");
    fine->fulfil("fine.png", "x");
    scheduler.flush();  // everything answered: no need to wait
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), QStringList{"fine.png"});
}

TEST_F(PromisesTest, ExtraAnswersOfOneSenderNeverCountForAnother)
{
    auto chatty = addReceiver({"public.jpeg"});
    addReceiver({"public.jpeg"});  // silent
    receive();
    chatty->fulfil("one.jpg", "1");
    chatty->fulfil("two.jpg", "2");
    chatty->fulfil("three.jpg", "3");
    scheduler.flush();
    EXPECT_EQ(calls, 0);
    scheduler.advance(30);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), (QStringList{"one.jpg", "three.jpg", "two.jpg"}));
}

TEST_F(PromisesTest, NamesFromTheSenderNeverEscapeTheReceivingFolder)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("secret.txt");
    write(outside, "secret");

    auto careful = addReceiver({"public.plain-text"});
    auto hostile = addReceiver({"public.plain-text", "public.plain-text", "public.plain-text", "public.plain-text"});
    receive();
    const QString folder = hostile->folder().toLocalFile();

    // A sender's "../" name is made a plain name inside the folder.
    careful->fulfil("../../escaped.txt", "x");
    // Reported files that lie elsewhere, or lead elsewhere, are refused.
    hostile->report(QUrl::fromLocalFile(outside));
    hostile->report(QUrl::fromLocalFile(QDir(folder).filePath("../") + QFileInfo(outside).fileName()));
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath("link.txt")));
    hostile->report(QUrl::fromLocalFile(QDir(folder).filePath("link.txt")));
    hostile->report(QUrl("https://example.org/file.txt"));
    scheduler.flush();

    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names(delivered), QStringList{"escaped.txt"});
    EXPECT_EQ(QFileInfo(delivered.first().toLocalFile()).path(), QDir::cleanPath(folder));
    EXPECT_FALSE(QFile::exists(QDir(holding.path()).filePath("escaped.txt")));
}

TEST_F(PromisesTest, APromisedFolderArrivesAsAFolderUrl)
{
    auto sender = addReceiver({"public.folder", "public.jpeg"});
    receive();
    const QDir folder(sender->folder().toLocalFile());
    ASSERT_TRUE(folder.mkpath("Album"));
    sender->report(QUrl::fromLocalFile(folder.filePath("Album")));
    sender->fulfil("b.jpg", "x");
    scheduler.flush();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered.at(0), QUrl::fromLocalFile(folder.filePath("Album") + "/"));
    EXPECT_EQ(names(delivered).at(1), "b.jpg");
}

TEST_F(PromisesTest, TidyKeepsRecentItemsAndRemovesThoseOlderThanADay)
{
    const QDir dir(holding.path());
    write(dir.filePath("hour-old.jpeg"));
    age(dir.filePath("hour-old.jpeg"), 3'600);
    write(dir.filePath("old.jpeg"));
    age(dir.filePath("old.jpeg"), 25 * 3'600);
    ASSERT_TRUE(dir.mkpath("old-receive/inner"));
    write(dir.filePath("old-receive/inner/file.png"));
    age(dir.filePath("old-receive"), 25 * 3'600);
    ASSERT_TRUE(dir.mkpath("fresh-receive"));
    write(dir.filePath("fresh-receive/old-inside.png"));
    age(dir.filePath("fresh-receive/old-inside.png"), 25 * 3'600);

    Promises::tidy(holdingUrl(), QDateTime::currentDateTimeUtc());

    EXPECT_TRUE(QFile::exists(dir.filePath("hour-old.jpeg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("old.jpeg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("old-receive")));
    // Only the holding folder's own items are judged.
    EXPECT_TRUE(QFile::exists(dir.filePath("fresh-receive/old-inside.png")));
}

TEST_F(PromisesTest, TidyRemovesAnOldLinkButNotWhatItPointsTo)
{
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath("keep.txt");
    write(target);
    const QString link = QDir(holding.path()).filePath("link");
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    age(link, 2 * 86'400);
    Promises::tidy(holdingUrl(), QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(PromisesTest, TidyOfAMissingHoldingFolderIsNoFailure)
{
    const QUrl missing = QUrl::fromLocalFile(QDir(holding.path()).filePath("not-there/"));
    Promises::tidy(missing, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(QFileInfo::exists(missing.toLocalFile()));
}

TEST_F(PromisesTest, KeptFilesLeaveTheHoldingFolderForAFreeNameInDownloads)
{
    QTemporaryDir downloads;
    const QDir inbox(QDir(holding.path()).filePath("receive"));
    ASSERT_TRUE(inbox.mkpath("."));
    write(inbox.filePath("photo.jpg"), "new photo");
    write(QDir(downloads.path()).filePath("photo.jpg"), "already there");
    ASSERT_TRUE(inbox.mkpath("album"));
    write(inbox.filePath("album/one.png"));
    QTemporaryDir elsewhere;
    write(QDir(elsewhere.path()).filePath("mine.txt"));

    const QList<QUrl> given{QUrl::fromLocalFile(inbox.filePath("photo.jpg")),
                            QUrl::fromLocalFile(inbox.filePath("album") + "/"),
                            QUrl::fromLocalFile(QDir(elsewhere.path()).filePath("mine.txt"))};
    const QList<QUrl> kept = Promises::keep(given, holdingUrl(), QUrl::fromLocalFile(downloads.path() + "/"));

    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.at(0), QUrl::fromLocalFile(QDir(downloads.path()).filePath("photo 2.jpg")));
    EXPECT_EQ(kept.at(1), QUrl::fromLocalFile(QDir(downloads.path()).filePath("album") + "/"));
    EXPECT_EQ(kept.at(2), given.at(2));
    QFile moved(kept.at(0).toLocalFile());
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("new photo"));
    EXPECT_FALSE(QFile::exists(inbox.filePath("photo.jpg")));
    EXPECT_TRUE(QFile::exists(QDir(downloads.path()).filePath("album/one.png")));
    QFile untouched(QDir(downloads.path()).filePath("photo.jpg"));
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("already there"));
}

TEST_F(PromisesTest, AFolderNamedLikeTheHoldingFolderIsNotInsideIt)
{
    QTemporaryDir downloads;
    const QString twin = holding.path() + "X";
    ASSERT_TRUE(QDir().mkpath(twin));
    write(QDir(twin).filePath("a.txt"));
    const QList<QUrl> given{QUrl::fromLocalFile(QDir(twin).filePath("a.txt"))};
    EXPECT_EQ(Promises::keep(given, holdingUrl(), QUrl::fromLocalFile(downloads.path() + "/")), given);
    QDir(twin).removeRecursively();
}
