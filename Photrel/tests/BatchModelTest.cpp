/*
 * Tests the batch model against real picture files, from finding pictures through converting and
 * stopping to what a change of settings does to the list. Conversions run on other threads, so a
 * test starts something, serves events with processUntil until it is over, and then reads the
 * model. Pictures must be added and their scan finished before a run has anything to convert.
 * Logged messages gather in one list for the whole file, which is emptied before each test.
 */
#include "HeldTrash.h"
#include "PhotrelFixture.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Batch/Thumbnails.h"
#include "Photrel/Engine/StopFlag.h"
#include "TestSupport/CraftedPng.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>

using namespace Photrel;

namespace {

// Kept outside the fixture because a Qt message handler is a plain function and can't carry a
// test's state.
QStringList loggedLines;

void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Other categories are dropped, so Qt's own messages don't mix with the batch's.
    if (QByteArray(context.category) == "com.tavrel.photrel.batch")
        loggedLines.append(message);
}

// Serves the main thread's events until the condition holds; the deadline
// only keeps a broken run from hanging the suite.
bool processUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met by the last events still counts when the deadline has
    // just passed.
    return done();
}

} // namespace

class Batch : public PhotrelFixture {
protected:
    // Declared before the model, which is built from it: members are constructed in this order.
    std::shared_ptr<ToolKit::MemoryDefaults> store = std::make_shared<ToolKit::MemoryDefaults>();
    // The false makes a model that doesn't persist, so settings applied in most tests leave the
    // store untouched.
    BatchModel model{std::nullopt, false, store};

    void SetUp() override
    {
        loggedLines.clear();
        qInstallMessageHandler(collect);
    }
    // Null puts Qt's default handler back, so later messages don't reach the list.
    void TearDown() override { qInstallMessageHandler(nullptr); }

    // The list must not be empty: adding nothing doesn't call the completion, and this would wait
    // out the whole deadline. A fatal assertion in a helper leaves the helper, not the test that
    // called it.
    void addAndWait(BatchModel& target, const QList<QUrl>& urls)
    {
        bool finished = false;
        target.add(urls, [&] { finished = true; });
        ASSERT_TRUE(processUntil([&] { return finished; }));
    }
    // Comes back at once when nothing is pending, since convertAll then leaves the model idle.
    void runAndWait(BatchModel& target, const TrashAction& trash = {})
    {
        target.convertAll(trash);
        ASSERT_TRUE(processUntil([&] { return !target.isRunning(); }));
    }
    // Reads the fixture's own model; a test with a second model has to look at that one's items
    // itself.
    QList<FileItem::State> states() const
    {
        QList<FileItem::State> list;
        for (const FileItem& item : model.items())
            list.append(item.state);
        return list;
    }
    // Writes 40 by 30 pictures and returns their addresses in number order: pictures(2, "f1")
    // makes f1/p1.png and f1/p2.png. A second call with the same folder writes over the same
    // names.
    QList<QUrl> pictures(int count, const QString& folder = QString())
    {
        QList<QUrl> urls;
        if (!folder.isEmpty())
            QDir(dir.path()).mkpath(folder);
        for (int i = 1; i <= count; ++i) {
            const QString name = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("p%1.png").arg(i);
            TestPictures::noisyPhoto(path(name), 40, 30);
            urls.append(url(name));
        }
        return urls;
    }
};

TEST(BatchQueue, WidthLeavesTwoCoresAndStopsAtEight)
{
    // Two cores are left free, within bounds of 2 and 8: 5 cores give 3, 16 would give 14 and are
    // held to 8, and 1 is raised to 2.
    const std::pair<int, int> rows[] = {{1, 2}, {4, 2}, {5, 3}, {8, 6}, {10, 8}, {16, 8}};
    for (const auto& [cores, width] : rows)
        EXPECT_EQ(BatchModel::queueWidth(cores), width) << cores;
}

TEST_F(Batch, FindsPicturesInFoldersInTheFileManagersOrder)
{
    QDir root(dir.path());
    root.mkpath(QStringLiteral("shoot/Converted"));
    root.mkpath(QStringLiteral("shoot/sub"));
    root.mkpath(QStringLiteral("shoot/.cache"));
    // Three of these six should be found. The hidden file, the hidden folder and the Converted
    // folder, which holds earlier results, are passed over.
    for (const char* name : {"shoot/img10.png", "shoot/img2.png", "shoot/.hidden.png", "shoot/Converted/img1.jpg",
                             "shoot/sub/a.jpg", "shoot/.cache/b.png"})
        TestPictures::noisyPhoto(path(QString::fromLatin1(name)), 20, 20);
    TestPictures::text(path(QStringLiteral("shoot/notes.txt")));
    TestPictures::text(path(QStringLiteral("notes.txt")));
    TestPictures::text(path(QStringLiteral("fake.jpg")));
    // A link back up the tree is not followed.
    QFile::link(dir.path(), path(QStringLiteral("shoot/loop")));

    // The folder is walked while the two files are named directly, which matters for what counts
    // as left out.
    const auto found = BatchModel::findImages(
        {url(QStringLiteral("shoot")), url(QStringLiteral("notes.txt")), url(QStringLiteral("fake.jpg"))});
    QStringList names;
    for (const FileItem& item : found.items)
        names.append(QDir(dir.path()).relativeFilePath(item.url.toLocalFile()));
    // A file is judged by its name, as the file manager does; the text file
    // under a picture's name fails later, when it is converted.
    EXPECT_EQ(names, (QStringList{"shoot/img2.png", "shoot/img10.png", "shoot/sub/a.jpg", "fake.jpg"}));
    // Just the notes.txt that was named directly counts; the one inside the folder is skipped
    // without a word.
    EXPECT_EQ(found.leftOut, 1);
    // The text file under a picture's name has no size to read, so its width stays empty.
    EXPECT_FALSE(found.items.last().width.has_value());
    for (const FileItem& item : found.items)
        EXPECT_EQ(item.state, FileItem::State::waiting);
}

TEST_F(Batch, ItemsKnowTheirUprightSizeAndKind)
{
    // Stored as 80 by 60 with a quarter turn in its details, so the item must report 60 by 80, as
    // the picture is seen.
    TestPictures::photoWithDetails(path(QStringLiteral("turned.jpg")), 80, 60, 6);
    const auto item = FileItem::make(url(QStringLiteral("turned.jpg")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->width, 60);
    EXPECT_EQ(item->height, 80);
    EXPECT_EQ(item->formatName, u"JPEG");
    EXPECT_EQ(item->bytes, QFileInfo(path(QStringLiteral("turned.jpg"))).size());
    EXPECT_FALSE(item->id.isNull());

    for (const char* type : {"public.jpeg", "public.png", "public.heic", "org.webmproject.webp", "com.compuserve.gif", "public.tiff"})
        EXPECT_TRUE(FileItem::readableTypes().contains(QString::fromLatin1(type))) << type;
    EXPECT_FALSE(FileItem::readableTypes().contains(QStringLiteral("com.adobe.pdf")));

    // A known type decides the name whatever the file is called. With no type the extension is
    // used in capitals, so b.xyz becomes XYZ.
    const std::pair<const char*, const char*> names[] = {
        {"public.jpeg", "JPEG"}, {"public.heif-standard", "HEIC"}, {"org.webmproject.webp", "WebP"},
        {"com.microsoft.bmp", "BMP"}, {"public.avif", "AVIF"}, {"", "XYZ"}};
    for (const auto& [type, name] : names)
        EXPECT_EQ(FileItem::formatNameOf(QString::fromLatin1(type), QUrl::fromLocalFile(QStringLiteral("/a/b.xyz"))),
                  QString::fromLatin1(name));
}

TEST_F(Batch, AddingMergesWithoutDuplicatesAndSaysWhatWasLeftOut)
{
    const QList<QUrl> two = pictures(2);
    TestPictures::text(path(QStringLiteral("a.txt")));
    TestPictures::text(path(QStringLiteral("b.txt")));
    QDir(dir.path()).mkdir(QStringLiteral("empty"));

    bool called = false;
    // Adding nothing starts no scan and doesn't call the completion; the events are served so that
    // a queued call would show up here.
    model.add({}, [&] { called = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_FALSE(model.isScanning());

    model.add({two[0]});
    EXPECT_TRUE(model.isScanning());
    // Added while the first scan is still under way. Once this one has completed the first has
    // too, so p1 is in the list and the notice speaks of the text file.
    addAndWait(model, {url(QStringLiteral("a.txt"))});
    EXPECT_FALSE(model.isScanning());
    EXPECT_EQ(model.items().size(), 1);
    EXPECT_EQ(model.notice(), QStringLiteral("1 file wasn't an image and was left out"));

    // The same file spelled with an extra "/./" must be recognised as the one already listed.
    addAndWait(model, {QUrl::fromLocalFile(dir.path() + QStringLiteral("/./p1.png"))});
    EXPECT_EQ(model.items().size(), 1);
    EXPECT_EQ(model.notice(), QStringLiteral("Those images are already in the list"));

    // A mix: the new picture goes in, and the notice counts the two text files in the plural.
    addAndWait(model, {url(QStringLiteral("a.txt")), two[1], url(QStringLiteral("b.txt"))});
    EXPECT_EQ(model.items().size(), 2);
    EXPECT_EQ(model.notice(), QStringLiteral("2 files weren't images and were left out"));

    addAndWait(model, {url(QStringLiteral("empty"))});
    EXPECT_EQ(model.notice(), QStringLiteral("No images found there"));

    TestPictures::noisyPhoto(path(QStringLiteral("p3.png")), 40, 30);
    addAndWait(model, {url(QStringLiteral("p3.png"))});
    // An add with nothing to remark on clears the notice left by the one before.
    EXPECT_FALSE(model.notice().has_value());
    EXPECT_EQ(model.totalBytes(), model.items()[0].bytes + model.items()[1].bytes + model.items()[2].bytes);
    EXPECT_TRUE(loggedLines.contains(QStringLiteral("Added 1 images, 3 in the list")));
    EXPECT_TRUE(loggedLines.contains(QStringLiteral("Added 0 images, 1 in the list")));
}

TEST_F(Batch, APictureTooBigToOpenFailsSayingSo)
{
    QFile bomb(path(QStringLiteral("bomb.png")));
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    // The header claims 30,000 by 30,000, which is 900 megapixels and far over the limit of 200,
    // though the file itself needn't hold that many.
    bomb.write(TestSupport::pngClaimingSize(30000, 30000));
    bomb.close();
    addAndWait(model, {url(QStringLiteral("bomb.png"))});
    // The picture still gets into the list; the size is refused when the run reaches it.
    ASSERT_EQ(model.items().size(), 1);
    runAndWait(model);
    EXPECT_EQ(states(), QList<FileItem::State>{FileItem::State::failed});
    EXPECT_EQ(model.items()[0].failure, u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
}

TEST_F(Batch, ARunConvertsEveryWaitingItemAndReportsFailures)
{
    QList<QUrl> urls = pictures(3);
    TestPictures::truncatedJpeg(path(QStringLiteral("broken.jpg")));
    urls.append(url(QStringLiteral("broken.jpg")));
    addAndWait(model, urls);
    ASSERT_EQ(model.items().size(), 4);
    int progress = 0;
    QObject::connect(&model, &BatchModel::progressChanged, [&] { ++progress; });

    runAndWait(model);
    EXPECT_EQ(states(), (QList<FileItem::State>{FileItem::State::done, FileItem::State::done, FileItem::State::done,
                                                FileItem::State::failed}));
    EXPECT_EQ(model.items()[3].failure, u"Couldn't read this file as an image.");
    // A failure counts as finished, so the run ends at 4 of 4 with one of them failed.
    EXPECT_EQ(model.runFinished(), 4);
    EXPECT_EQ(model.runTotal(), 4);
    EXPECT_FALSE(model.isStopping());
    // The failed item stays pending, which is what lets the next run take it up again.
    EXPECT_EQ(model.pendingCount(), 1);
    EXPECT_EQ(model.failedCount(), 1);
    // A lower bound: one signal for each of the four pictures and at least one more. The exact
    // number is left open.
    EXPECT_GE(progress, 5);
    const auto outputs = model.outputs();
    // Only the three that worked have an output.
    ASSERT_EQ(outputs.size(), 3);
    EXPECT_EQ(outputs[0].url, url(QStringLiteral("Converted/p1.jpg")));
    EXPECT_EQ(outputs[0].formatName, u"JPEG");
    EXPECT_EQ(outputs[0].width, 40);
    EXPECT_EQ(outputs[0].originalBytes, model.items()[0].bytes);
    EXPECT_EQ(model.items()[0].lastOutput, url(QStringLiteral("Converted/p1.jpg")));
    EXPECT_TRUE(loggedLines.contains(QStringLiteral("Batch finished: 3 converted, 1 failed")));

    // Only the failed item runs again; it is waiting as soon as the run starts.
    model.convertAll();
    EXPECT_EQ(model.runTotal(), 1);
    EXPECT_EQ(model.items()[3].state, FileItem::State::waiting);
    ASSERT_TRUE(processUntil([&] { return !model.isRunning(); }));
    EXPECT_EQ(model.items()[3].state, FileItem::State::failed);

    // With every item done but the broken one removed, nothing more happens.
    model.remove(model.items()[3].id);
    model.convertAll();
    EXPECT_FALSE(model.isRunning());
    // No new run began, so the total is still that of the last one.
    EXPECT_EQ(model.runTotal(), 1);
}

TEST_F(Batch, EveryConversionRunsOffTheMainThread)
{
    addAndWait(model, pictures(3));
    QThread* const mainThread = QThread::currentThread();
    // Atomic because the hook below is called on the threads that convert, possibly several at
    // once.
    std::atomic<int> conversions = 0;
    std::atomic<int> onMainThread = 0;
    // Called by the model for each conversion, on the thread that does the work.
    model.converting = [&] {
        ++conversions;
        if (QThread::currentThread() == mainThread)
            ++onMainThread;
    };
    runAndWait(model);
    EXPECT_EQ(conversions, 3);
    EXPECT_EQ(onMainThread, 0);
}

TEST_F(Batch, StoppingLetsStartedConversionsFinishAndSendsTheRestBack)
{
    addAndWait(model, pictures(10));
    model.convertAll();
    // Stopped before any events are served. How many conversions had started by then depends on
    // the machine, so the checks below accept both outcomes for each picture.
    model.stop();
    EXPECT_TRUE(model.isStopping());
    ASSERT_TRUE(processUntil([&] { return !model.isRunning(); }));
    EXPECT_FALSE(model.isStopping());
    // Pictures sent back count as finished too: if 3 of the 10 were converted and 7 returned to
    // waiting, the run still ends at 10 of 10.
    EXPECT_EQ(model.runFinished(), 10);
    EXPECT_EQ(model.runTotal(), 10);
    for (const FileItem& item : model.items())
        EXPECT_TRUE(item.state == FileItem::State::done || item.state == FileItem::State::waiting);
    // Being sent back is not a failure.
    EXPECT_EQ(model.failedCount(), 0);
}

// Turning the tool off mid-scan must not wait for a walk of the whole folder:
// the scan stops at its next entry and adds nothing.
TEST_F(Batch, TearingDownStopsAScanAtItsNextEntryAndAddsNothing)
{
    TestPictures::noisyPhoto(path(QStringLiteral("one.png")), 8, 8);
    // Many entries, so that the walk is still going when the model is torn down; links spare
    // writing 20,000 pictures.
    ASSERT_TRUE(linkedCopies(path(QStringLiteral("one.png")), path(QStringLiteral("many")), 20000));
    bool completed = false;
    model.add({url(QStringLiteral("many"))}, [&] { completed = true; });
    ASSERT_TRUE(model.isScanning());
    model.tearDown();
    // tearDown doesn't wait for the scan, so the flag may stay up until the scanning thread has
    // noticed and its end has been served here.
    ASSERT_TRUE(processUntil([&] { return !model.isScanning(); }));
    // A scan cut short doesn't call the completion, so callers can't count on it after a teardown.
    EXPECT_FALSE(completed);
    EXPECT_TRUE(model.items().isEmpty()) << model.items().size() << " of 20000 were added after the stop";

    // A scan that sees a raised flag finds nothing more, in a folder or a list of files.
    StopFlag raisedFlag;
    // Raised beforehand, which tests the same stop without depending on timing.
    raisedFlag.raise();
    const BatchModel::Found found =
        BatchModel::findImages({url(QStringLiteral("many")), url(QStringLiteral("one.png"))}, &raisedFlag);
    EXPECT_TRUE(found.items.isEmpty());
    // Files not looked at aren't reported as left out either.
    EXPECT_EQ(found.leftOut, 0);
}

TEST_F(Batch, ChangedSettingsAreSavedOnlyWhenPersistingAndPutTheListBack)
{
    // Shares the fixture's store, which is still empty because the fixture's model doesn't write
    // to it.
    BatchModel persisting(std::nullopt, true, store);
    addAndWait(persisting, pictures(2));
    runAndWait(persisting);
    ASSERT_EQ(persisting.outputs().size(), 2);

    ConvertSettings same = persisting.settings();
    // Applying equal settings is no change: nothing is saved and the finished results stay.
    persisting.apply(same);
    EXPECT_TRUE(store->values.isEmpty());
    EXPECT_EQ(persisting.outputs().size(), 2);

    ConvertSettings changed = same;
    changed.format = OutputFormat::png;
    persisting.apply(changed);
    // One changed field saves the whole record of 19 values, not just the format.
    EXPECT_EQ(store->values.size(), 19);
    EXPECT_EQ(store->values.value(QStringLiteral("format")), QVariant(QStringLiteral("png")));
    // The results were made with the old format, so the items go back to waiting and the run's
    // counts return to zero.
    EXPECT_EQ(persisting.outputs().size(), 0);
    EXPECT_EQ(persisting.runFinished(), 0);
    EXPECT_EQ(persisting.runTotal(), 0);
    // The earlier output is remembered, so that a later run can tell its own file from someone
    // else's.
    EXPECT_EQ(persisting.items()[0].lastOutput, url(QStringLiteral("Converted/p1.jpg")));

    // A model that does not persist never writes.
    auto untouched = std::make_shared<ToolKit::MemoryDefaults>();
    BatchModel preview(std::nullopt, false, untouched);
    preview.apply(changed);
    EXPECT_TRUE(untouched->values.isEmpty());
    EXPECT_EQ(preview.settings(), changed);

    // A persisting model reads its settings back.
    BatchModel reopened(std::nullopt, true, store);
    EXPECT_EQ(reopened.settings().format, OutputFormat::png);
}

TEST_F(Batch, ConvertingAgainWritesOverTheFirstRunsFiles)
{
    addAndWait(model, pictures(2));
    runAndWait(model);
    ConvertSettings settings = model.settings();
    // Any changed setting puts the finished items back; the quality keeps the output's name the
    // same, so the second run meets the first one's files.
    settings.quality = 0.3;
    model.apply(settings);
    runAndWait(model);
    EXPECT_EQ(model.outputs()[0].url, url(QStringLiteral("Converted/p1.jpg")));
    // No numbered copies beside them: the files are recognised as the model's own earlier results.
    EXPECT_EQ(QDir(path(QStringLiteral("Converted"))).entryList(QDir::Files), (QStringList{"p1.jpg", "p2.jpg"}));
}

TEST_F(Batch, SettingsChangedDuringARunLeaveNoStaleResults)
{
    addAndWait(model, pictures(3));
    model.convertAll();
    ConvertSettings settings = model.settings();
    settings.format = OutputFormat::png;
    model.apply(settings);
    // The run works from the settings it started with, so a change halfway can't mix formats in
    // one batch.
    EXPECT_EQ(model.runSettings().format, OutputFormat::jpeg);
    ASSERT_TRUE(processUntil([&] { return !model.isRunning(); }));
    // The run wrote JPEGs; the list now stands ready for PNGs.
    EXPECT_EQ(model.pendingCount(), 3);
    EXPECT_TRUE(model.outputs().isEmpty());
    // The files already written stay on disk; only the list forgets them as results.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Converted/p1.jpg"))));
}

TEST_F(Batch, ReplacingMakesTheItemDescribeTheNewFile)
{
    addAndWait(model, pictures(1));
    QDir(dir.path()).mkdir(QStringLiteral("bin"));
    ConvertSettings settings = model.settings();
    settings.destination = Destination::replace;
    settings.resizeMode = ResizeMode::width;
    settings.resizePixels = 20;
    model.apply(settings);
    // Takes the place of the real bin: it moves the original into a folder the test can look in,
    // and returns the new path, or nothing if the move failed.
    runAndWait(model, [this](const QUrl& file) -> std::optional<QString> {
        const QString target = path(QStringLiteral("bin/") + file.fileName());
        return QFile::rename(file.toLocalFile(), target) ? std::optional<QString>(target) : std::nullopt;
    });
    const FileItem& item = model.items().first();
    EXPECT_EQ(item.state, FileItem::State::done);
    EXPECT_EQ(item.url, url(QStringLiteral("p1.jpg")));
    // The item was a PNG; after the run it describes the JPEG that took its place.
    EXPECT_EQ(item.formatName, u"JPEG");
    EXPECT_EQ(item.width, 20);
    // The width goes from 40 to 20, so the height of 30 is halved to 15.
    EXPECT_EQ(item.height, 15);
    EXPECT_EQ(item.bytes, QFileInfo(path(QStringLiteral("p1.jpg"))).size());
    // The new file is the item itself, so there is no separate output to remember.
    EXPECT_FALSE(item.lastOutput.has_value());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("bin/p1.png"))));

    model.forgetReplaceDestination();
    EXPECT_EQ(model.settings().destination, Destination::subfolder);
    // With the destination no longer set to replace, a second call changes nothing.
    model.forgetReplaceDestination();
    EXPECT_EQ(model.settings().destination, Destination::subfolder);
}

TEST_F(Batch, RevealShowsFilesOrTheirFoldersFromSevenFoldersOn)
{
    QList<QUrl> urls;
    // One picture in each of seven folders, so every output lands in a Converted folder of its
    // own.
    for (int folder = 1; folder <= 7; ++folder)
        urls += pictures(1, QStringLiteral("f%1").arg(folder));
    // The first six are converted now and the seventh is held back, to test both sides of the
    // limit.
    addAndWait(model, urls.mid(0, 6));
    runAndWait(model);
    QList<QUrl> shown;
    // Catches the selection, so that no file manager opens during the test.
    model.reveal = [&](const QList<QUrl>& selection) { shown = selection; };
    model.revealOutputs();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown.first(), url(QStringLiteral("f1/Converted/p1.jpg")));

    addAndWait(model, urls.mid(6));
    // Only the seventh picture is pending, but the outputs of the first run still count for the
    // reveal.
    runAndWait(model);
    model.revealOutputs();
    // Seven folders now, so the folders are shown in place of the files.
    ASSERT_EQ(shown.size(), 7);
    EXPECT_TRUE(shown.contains(QUrl::fromLocalFile(path(QStringLiteral("f7/Converted")))));

    shown.clear();
    BatchModel fresh(std::nullopt, false, store);
    fresh.reveal = [&](const QList<QUrl>& selection) { shown = selection; };
    // A model without outputs must leave the selection empty.
    fresh.revealOutputs();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Batch, ThumbnailsAreSmallCachedAndFollowRewrites)
{
    TestPictures::noisyPhoto(path(QStringLiteral("big.png")), 400, 200);
    TestPictures::text(path(QStringLiteral("note.png")));
    auto first = Thumbnails::shared().image(url(QStringLiteral("big.png")));
    first.waitForFinished();
    ASSERT_TRUE(first.result());
    // The longer side is brought to 96 and the other follows: 400 by 200 becomes 96 by 48.
    EXPECT_EQ(first.result()->size(), QSize(96, 48));
    auto again = Thumbnails::shared().image(url(QStringLiteral("big.png")));
    // Finished without any waiting, which shows that the picture came from the cache.
    EXPECT_TRUE(again.isFinished());

    TestPictures::noisyPhoto(path(QStringLiteral("big.png")), 100, 200);
    // Moved five seconds ahead, so the rewritten file can't share its modification time with the
    // first one however quickly the test runs.
    QFile(path(QStringLiteral("big.png"))).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    auto rewritten = Thumbnails::shared().image(url(QStringLiteral("big.png")));
    rewritten.waitForFinished();
    ASSERT_TRUE(rewritten.result());
    // 100 by 200 becomes 48 by 96; the old picture from the cache would still be 96 by 48.
    EXPECT_EQ(rewritten.result()->size(), QSize(48, 96));

    auto none = Thumbnails::shared().image(url(QStringLiteral("note.png")));
    none.waitForFinished();
    // A file that can't be read ends in an empty result, so the caller still gets its answer.
    EXPECT_FALSE(none.result());
}

TEST_F(Batch, ReplacedPicturesStayDoneWhenTheSettingsChange)
{
    addAndWait(model, pictures(1));
    QDir(dir.path()).mkdir(QStringLiteral("bin"));
    ConvertSettings settings = model.settings();
    settings.destination = Destination::replace;
    model.apply(settings);
    runAndWait(model, [this](const QUrl& file) -> std::optional<QString> {
        const QString target = path(QStringLiteral("bin/") + file.fileName());
        return QFile::rename(file.toLocalFile(), target) ? std::optional<QString>(target) : std::nullopt;
    });
    ASSERT_EQ(model.items().first().state, FileItem::State::done);
    const QByteArray converted = TestPictures::bytes(path(QStringLiteral("p1.jpg")));
    // Both changes would put an ordinary finished item back to waiting. Here the original is gone
    // and the item is the converted file, so another run would compress the result a second time.
    settings.destination = Destination::subfolder;
    settings.quality = 0.3;
    model.apply(settings);
    EXPECT_EQ(model.items().first().state, FileItem::State::done);
    EXPECT_EQ(model.pendingCount(), 0);
    model.convertAll();
    EXPECT_FALSE(model.isRunning());
    // Compared byte for byte, since a second conversion would keep the name and could go
    // unnoticed.
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("p1.jpg"))), converted);
}

TEST_F(Batch, AnEarlierResultChangedSinceKeepsItsPlace)
{
    addAndWait(model, pictures(1));
    runAndWait(model);
    // The user puts a file of their own where the first result was.
    const QString earlier = path(QStringLiteral("Converted/p1.jpg"));
    // The model still remembers this path as its output, but the content is no longer what it
    // wrote.
    TestPictures::flat(earlier, 16, 16);
    const QByteArray theirs = TestPictures::bytes(earlier);
    ConvertSettings settings = model.settings();
    settings.quality = 0.3;
    model.apply(settings);
    runAndWait(model);
    EXPECT_EQ(TestPictures::bytes(earlier), theirs);
    // The new result takes the next free name and leaves the user's file alone.
    EXPECT_EQ(model.outputs().first().url, url(QStringLiteral("Converted/p1-2.jpg")));
}

TEST_F(Batch, AnOutputTooLargeToMakeFailsAndWritesNothing)
{
    addAndWait(model, pictures(1));
    ConvertSettings settings = model.settings();
    settings.resizeMode = ResizeMode::exact;
    // 50,000 by 50,000 is 2,500 megapixels from a 40 by 30 picture, so it is the output and not
    // the input that is too large.
    settings.exactWidth = 50000;
    settings.exactHeight = 50000;
    model.apply(settings);
    runAndWait(model);
    EXPECT_EQ(model.items().first().state, FileItem::State::failed);
    EXPECT_EQ(model.items().first().failure, u"That size is too large to make.");
    // Hidden files are listed too, so a half-written file under a hidden name would be noticed. A
    // folder that was never made also gives an empty list.
    EXPECT_TRUE(QDir(path(QStringLiteral("Converted"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
