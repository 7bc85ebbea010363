/*
 * Checks AppModel from loading to export with scripted panels, a memory clipboard and a clock
 * moved by hand. Renders, exports and loads wait in held queues, so a test decides when background
 * work runs and can look at the state in between. The usual course is to act on the model, check
 * what was submitted, call settle() for the queue concerned, and then check the preview, shot,
 * notice or written file. One last test leaves the queues unset and waits for a real signal
 * instead.
 */
#include "Kadrel/Engine/Layout.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/tests/ModelDoubles.h"
#include "Kadrel/tests/TestFiles.h"
#include "TestSupport/LargeHeif.h"
#include "Kadrel/tests/TestShots.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/tests/BmpPictures.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

class AppModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The model gets plain pointers to the scheduler and the clipboard, so they must outlive it;
    // models are locals of the tests, which end before the fixture does.
    Platform::ManualScheduler scheduler;
    Platform::MemoryClipboard clipboard;
    // Shared by the models of one test, so a second model can read what the first one stored.
    std::shared_ptr<ToolKit::MemoryDefaults> defaults = std::make_shared<ToolKit::MemoryDefaults>();
    std::shared_ptr<ScriptedPanels> panels = std::make_shared<ScriptedPanels>();
    // Jobs stay here until a test runs them, and "submitted" counts them whether they have run or
    // not.
    std::shared_ptr<HeldQueue> renders = std::make_shared<HeldQueue>();
    std::shared_ptr<HeldQueue> exports = std::make_shared<HeldQueue>();
    std::shared_ptr<HeldQueue> loads = std::make_shared<HeldQueue>();

    std::unique_ptr<AppModel> make(bool persists, Platform::Clipboard* board = nullptr)
    {
        AppModel::Services services;
        services.defaults = defaults;
        services.scheduler = &scheduler;
        // A test can pass a clipboard of its own, such as one that refuses data.
        services.clipboard = board ? board : &clipboard;
        services.panels = panels;
        services.renderQueue = renders;
        services.exportQueue = exports;
        services.loadQueue = loads;
        return std::make_unique<AppModel>(persists, services);
    }

    QString picture(const char* name, int width, int height, double dpi = 72, QColor color = Qt::darkGreen)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a path. A dpi of 72 loads as scale 1, and 144 as scale 2.
        EXPECT_TRUE(writeFile(path, encoded(filled(width, height, color), "png", dpi)));
        return path;
    }

    // Runs what the queue holds, then the hand-offs to the main thread.
    void settle(HeldQueue& queue)
    {
        // The order matters: jobs post their results, and the flush delivers them. A job submitted
        // during the flush stays held until the next settle().
        queue.runAll();
        scheduler.flush();
    }
};

FrameSettings padded(double padding)
{
    // The other fields keep their defaults, so settings made with the same padding compare equal.
    FrameSettings settings;
    settings.padding = padding;
    return settings;
}

} // namespace

TEST_F(AppModelTest, BurstOfChangesDuringARenderCostsOneMoreRender)
{
    auto model = make(false);
    model->open(QUrl::fromLocalFile(picture("shot.png", 400, 300)));
    ASSERT_EQ(renders->submitted, 1);
    // None of the 20 changes can render yet, as the first job is still held. The last one sets the
    // padding to 0.20, which the final preview must show.
    for (int i = 1; i <= 20; ++i)
        model->setSettings(padded(0.01 * i));
    EXPECT_EQ(renders->submitted, 1) << "never more than one render in flight";
    // Delivers the first render, and only then is a second one submitted, for all the changes
    // together.
    settle(*renders);
    EXPECT_EQ(renders->submitted, 2);
    // A third job here would mean that the model still thought its preview out of date.
    settle(*renders);
    EXPECT_EQ(renders->submitted, 2);
    // The expected size comes from Layout itself, so the test doesn't repeat its arithmetic.
    const Layout last(padded(0.20), 400, 300, 1);
    EXPECT_EQ(model->preview().size(), last.canvas.toSize());
}

TEST_F(AppModelTest, RenderOfAReplacedScreenshotIsNotShown)
{
    auto model = make(false);
    model->open(QUrl::fromLocalFile(picture("old.png", 400, 300)));
    model->open(QUrl::fromLocalFile(picture("new.png", 200, 100)));
    // Runs just the job made for old.png. Its result arrives after new.png has taken over, so it
    // must be dropped and a render for the new picture submitted.
    renders->runNext();
    scheduler.flush();
    EXPECT_TRUE(model->preview().isNull());
    ASSERT_EQ(renders->submitted, 2);
    settle(*renders);
    EXPECT_EQ(model->preview().size(), Layout(FrameSettings(), 200, 100, 1).canvas.toSize());
}

TEST_F(AppModelTest, EqualSettingsWriteAndRenderNothing)
{
    auto model = make(true);
    model->open(QUrl::fromLocalFile(picture("shot.png", 100, 100)));
    settle(*renders);
    // Counted after the first render has settled, so a later rise can only come from
    // setSettings().
    const int before = renders->submitted;
    model->setSettings(model->settings());
    EXPECT_EQ(renders->submitted, before);
    // Neither opening a picture nor setting equal settings may write, even in a model that
    // persists.
    EXPECT_FALSE(defaults->values.contains(QStringLiteral("settings")));
    // The counterpart: a real change does both, one render and one write.
    model->setSettings(padded(0.2));
    EXPECT_EQ(renders->submitted, before + 1);
    EXPECT_EQ(FrameSettings::decoded(defaults->values.value(QStringLiteral("settings")).toByteArray()), padded(0.2));
    // A new persisting model reads them back.
    EXPECT_EQ(make(true)->settings(), padded(0.2));
}

TEST_F(AppModelTest, SettingsThatCannotBeWrittenKeepWhatWasStored)
{
    auto model = make(true);
    // Stores a good value first, so there is something that a failed write could damage.
    model->setSettings(padded(0.2));
    const QByteArray stored = defaults->values.value(QStringLiteral("settings")).toByteArray();
    FrameSettings broken = padded(0.2);
    // NaN stands for settings that can't be encoded. The stored bytes must be neither cleared nor
    // replaced.
    broken.shadow = std::numeric_limits<double>::quiet_NaN();
    model->setSettings(broken);
    EXPECT_EQ(defaults->values.value(QStringLiteral("settings")).toByteArray(), stored);
}

TEST_F(AppModelTest, ModelThatDoesNotPersistReadsTheFormatButWritesNothing)
{
    // Stored names are matched by exact case, and anything unknown falls back to PNG; so "JPEG" in
    // capitals gives PNG just as "gif" does.
    const std::pair<const char*, ExportFormat> stored[] = {
        {"jpeg", ExportFormat::jpeg}, {"png", ExportFormat::png}, {"JPEG", ExportFormat::png}, {"gif", ExportFormat::png}};
    for (const auto& [raw, expected] : stored) {
        SCOPED_TRACE(raw);
        // Replaces the whole store, so nothing is carried over from the round before.
        defaults->values = {{QStringLiteral("exportFormat"), QString::fromLatin1(raw)}};
        auto model = make(false);
        model->loadNow(shotOf(filled(50, 40, Qt::red)));
        model->setSettings(padded(0.2));
        // The panel answers PNG in each round. In the "jpeg" round a model that wrote its format
        // would change the stored value, which the check below would catch.
        panels->target = FilePanels::SaveTarget{QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.png"))),
                                                 ExportFormat::png};
        model->save();
        EXPECT_EQ(panels->askedFormat, expected);
        EXPECT_FALSE(defaults->values.contains(QStringLiteral("settings")));
        EXPECT_EQ(defaults->values.value(QStringLiteral("exportFormat")).toString(), QString::fromLatin1(raw));
        // Empties the export queue, so no held job runs on into the next round.
        settle(*exports);
    }
    // The store still holds "gif" from the last round, so reading "jpeg" afterwards proves a
    // write. No settle() is needed: the format is stored by save() itself, before the export runs.
    auto persisting = make(true);
    persisting->loadNow(shotOf(filled(50, 40, Qt::red)));
    panels->target = FilePanels::SaveTarget{QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.jpg"))), ExportFormat::jpeg};
    persisting->save();
    EXPECT_EQ(defaults->values.value(QStringLiteral("exportFormat")).toString(), u"jpeg");
}

TEST_F(AppModelTest, EachNoticeGetsItsFullTime)
{
    auto model = make(false);
    model->showNotice(QStringLiteral("first"));
    scheduler.advance(1);
    model->showNotice(QStringLiteral("second"));
    // The clock is now at 3.3 seconds and the second notice is 2.3 old. Had the first notice's
    // timer not been replaced, it would have cleared the second by now.
    scheduler.advance(2.3);
    EXPECT_EQ(model->notice(), QStringLiteral("second"));
    // At 2.41 seconds the notice is gone, so its full time lies between 2.3 and 2.41.
    scheduler.advance(0.11);
    EXPECT_FALSE(model->notice().has_value());
}

TEST_F(AppModelTest, StatusLineAndSuggestedName)
{
    auto model = make(false);
    EXPECT_EQ(model->statusText(), QString());
    model->loadNow(Shot::fromImage(filled(2400, 1600, Qt::white), QStringLiteral("Screen Shot 2024-05-01 at 09.12.30"), 2));
    // The frame adds 314 px to both sides at scale 2: 2400 + 314 = 2714 and 1600 + 314 = 1914. At
    // scale 1 below it adds 156. The scale is named only when it isn't 1.
    EXPECT_EQ(model->statusText(), u"2400 × 1600 px screenshot @2×  →  2714 × 1914 px image");
    EXPECT_EQ(model->suggestedName(), u"Screen Shot 2024-05-01 at 09.12.30 framed");
    model->loadNow(Shot::fromImage(filled(1200, 800, Qt::white), QString(), 1));
    EXPECT_EQ(model->statusText(), u"1200 × 800 px screenshot  →  1356 × 956 px image");
    // Without a name of its own the shot is named after the scheduler's clock in local time, which
    // keeps the expected text repeatable.
    EXPECT_EQ(model->suggestedName(),
              QStringLiteral("Kadrel ") +
                  scheduler.clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")));
    // Stops before the hour, which depends on the machine's time zone.
    EXPECT_TRUE(model->suggestedName().startsWith(QStringLiteral("Kadrel 2026-01-01 at ")));
}

TEST_F(AppModelTest, DropsPreferTheFileAndRefuseText)
{
    auto model = make(false);
    QMimeData both;
    // The bytes are 30 × 30 and the file is 80 × 60, so the size alone tells which of the two was
    // loaded.
    both.setData(QStringLiteral("image/png"), encoded(filled(30, 30, Qt::red), "png"));
    both.setUrls({QUrl::fromLocalFile(picture("Dropped.png", 80, 60))});
    EXPECT_TRUE(model->receive(both));
    settle(*loads);
    ASSERT_TRUE(model->shot().has_value());
    EXPECT_EQ(model->shot()->name, QStringLiteral("Dropped"));
    EXPECT_EQ(model->shot()->image.size(), QSize(80, 60));

    QMimeData data;
    data.setData(QStringLiteral("image/png"), encoded(filled(30, 20, Qt::red), "png"));
    EXPECT_TRUE(model->receive(data));
    settle(*loads);
    EXPECT_EQ(model->shot()->image.size(), QSize(30, 20));
    // Bytes carry no file name, and the name of the shot before must not linger.
    EXPECT_FALSE(model->shot()->name.has_value());

    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(model->receive(text));
    // Still the two loads from above: text is turned down at once, without a job and without a
    // notice.
    EXPECT_EQ(loads->submitted, 2);
    EXPECT_FALSE(model->notice().has_value());

    QMimeData broken;
    broken.setData(QStringLiteral("image/png"), "not a picture");
    // True means that the drop was taken, not that it could be read; the bytes are decoded later,
    // on the load queue.
    EXPECT_TRUE(model->receive(broken));
    settle(*loads);
    EXPECT_EQ(model->notice(), QStringLiteral("Kadrel can't read that as an image."));
    // A failed load keeps the screenshot that was there before.
    EXPECT_EQ(model->shot()->image.size(), QSize(30, 20));

    model->setDraggingOut(true);
    // This very drop was accepted at the start, so only the dragging-out flag can be the reason
    // for refusing it now.
    EXPECT_FALSE(model->receive(both));
}

// A BMP dropped as bytes (another program's "image/bmp") is read by the one
// BMP reader, as a dropped BMP file is: pixels its run-length data skips
// come out as that reader gives them.
TEST_F(AppModelTest, ABmpDroppedAsBytesIsReadByTheBmpReader)
{
    const QByteArray bytes = BmpPictures::skippingBmp(40, 40);
    // Gives the expected pixels, read by the BMP reader directly under the same pixel limit.
    const auto read = Platform::BmpFile::decode(bytes, Platform::ImageLoad::pixelLimit);
    ASSERT_TRUE(read);
    auto model = make(false);
    QMimeData drop;
    drop.setData(QStringLiteral("image/bmp"), bytes);
    EXPECT_TRUE(model->receive(drop));
    settle(*loads);
    ASSERT_TRUE(model->shot().has_value());
    const QImage& shown = model->shot()->image;
    // Must hold before the loop, which reads both images at the same coordinates.
    ASSERT_EQ(shown.size(), read->size());
    int differ = 0;
    for (int y = 0; y < read->height(); ++y)
        for (int x = 0; x < read->width(); ++x)
            differ += shown.pixel(x, y) != read->pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels unlike the BMP reader's";
}

TEST_F(AppModelTest, DroppedPicturesTooBigToOpenSaySo)
{
    // The header claims 30000 × 30000, which is 900 megapixels against a limit of 200, while the
    // data behind it is a mere 10 × 10. The test stays small and quick.
    const QByteArray bomb = claimingSize(encoded(filled(10, 10, Qt::red), "png"), 30000, 30000);
    const QString path = dir.filePath(QStringLiteral("bigbomb.png"));
    ASSERT_TRUE(writeFile(path, bomb));
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    QMimeData bytes;
    bytes.setData(QStringLiteral("image/png"), bomb);
    // A file and raw bytes take different ways into the model but must end in the same notice.
    for (const QMimeData* drop : {&file, &bytes}) {
        SCOPED_TRACE(drop->hasUrls() ? "a file" : "bytes");
        auto model = make(false);
        EXPECT_TRUE(model->receive(*drop));
        settle(*loads);
        EXPECT_EQ(model->notice(), u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
        EXPECT_FALSE(model->shot().has_value());
    }
    // A HEIC larger than a file whose pixels are read into memory may be.
    const QString heif = dir.filePath(QStringLiteral("huge.heic"));
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(heif));
    QMimeData heifFile;
    heifFile.setUrls({QUrl::fromLocalFile(heif)});
    auto model = make(false);
    EXPECT_TRUE(model->receive(heifFile));
    settle(*loads);
    EXPECT_EQ(model->notice(), u"That file is too large to open: Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_FALSE(model->shot().has_value());
}

TEST_F(AppModelTest, UnreadableFilesAndAnEmptyClipboardAreNotices)
{
    auto model = make(false);
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(writeFile(notes, "text, not a picture"));
    // Unlike a drop, open() has read the file by the time it returns, so the notices here are
    // checked without settling a queue.
    model->open(QUrl::fromLocalFile(notes));
    EXPECT_EQ(model->notice(), u"Kadrel can't read “notes.png” as an image.");
    EXPECT_FALSE(model->shot().has_value());
    // A picture claiming more pixels than may be decoded is refused from its
    // header, and the notice says it is too big.
    const QString bomb = dir.filePath(QStringLiteral("huge.png"));
    // Claims 40000 × 40000, or 1600 megapixels. The notice names the file here, which the one for
    // a dropped picture does not.
    ASSERT_TRUE(writeFile(bomb, claimingSize(encoded(filled(10, 10, Qt::red), "png"), 40000, 40000)));
    model->open(QUrl::fromLocalFile(bomb));
    EXPECT_EQ(model->notice(), u"“huge.png” is too big: Kesp opens pictures of up to 200 megapixels.");
    EXPECT_FALSE(model->shot().has_value());
    // So is a HEIC larger than a file whose pixels are read into memory may be.
    const QString heif = dir.filePath(QStringLiteral("huge.heic"));
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(heif));
    model->open(QUrl::fromLocalFile(heif));
    EXPECT_EQ(model->notice(), u"“huge.heic” is too big: Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_FALSE(model->shot().has_value());
    // The fixture's clipboard starts out empty. The last steps put a picture on it and show that
    // the same call then works, at once and after all those failures.
    model->paste();
    EXPECT_EQ(model->notice(), u"There's no image on the clipboard.");
    ASSERT_TRUE(clipboard.setAllData({{QStringLiteral("image/png"), encoded(filled(20, 10, Qt::blue), "png")}}));
    model->paste();
    ASSERT_TRUE(model->shot().has_value());
    EXPECT_EQ(model->shot()->image.size(), QSize(20, 10));
}

TEST_F(AppModelTest, SavingOntoTheOpenedFileIsRefused)
{
    auto model = make(false);
    const QString original = picture("Original.png", 60, 40);
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept so the end of the test can show that the original wasn't touched.
    const QByteArray before = file.readAll();
    file.close();
    model->open(QUrl::fromLocalFile(original));
    const QString linked = dir.filePath(QStringLiteral("linked.png"));
    // A hard link is the same file under another name, so comparing paths, even tidied ones, would
    // miss it.
    ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(linked).constData()), 0);
    // The path as opened, the same path spelt with "/./", and the hard link must all be recognised
    // as the original.
    for (const QString& target : {original, dir.path() + QStringLiteral("/./Original.png"), linked}) {
        SCOPED_TRACE(target.toStdString());
        panels->target = FilePanels::SaveTarget{QUrl::fromLocalFile(target), ExportFormat::png};
        model->save();
        EXPECT_EQ(model->notice(), u"That is the original. Choose another name to keep it as it was.");
        // Refused before any export job exists, so there is nothing left that could still write.
        EXPECT_EQ(exports->submitted, 0);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AppModelTest, SaveWritesTheChosenFormat)
{
    auto model = make(true);
    // At 144 dpi the shot has scale 2, which is why the layout below is built with 2 and the
    // written file must say 144 again.
    model->open(QUrl::fromLocalFile(picture("Shot.png", 60, 40, 144)));
    panels->target = FilePanels::SaveTarget{QUrl::fromLocalFile(dir.filePath(QStringLiteral("Shot framed.jpg"))),
                                             ExportFormat::jpeg};
    model->save();
    // The model suggests the name without an extension; adding one is the panel's work.
    EXPECT_EQ(panels->askedName, u"Shot framed");
    // The notice shows while the job is still held, so it is set by save() and not by the export.
    EXPECT_EQ(model->notice(), u"Saving…");
    settle(*exports);
    EXPECT_EQ(model->notice(), u"Saved Shot framed.jpg");
    QFile written(dir.filePath(QStringLiteral("Shot framed.jpg")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto back = readBack(written.readAll());
    ASSERT_TRUE(back.has_value());
    // The tolerance allows for rounding when the file stores its resolution.
    EXPECT_NEAR(back->dpiX, 144, 0.5);
    EXPECT_EQ(QSize(back->width, back->height), Layout(model->settings(), 60, 40, 2).canvas.toSize());

    // A save that fails says why that file could not be written, never a
    // reason it did not have.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Taken.png")));
    struct Failure {
        const char* name;
        QString target;
        QString reason;
    };
    const QList<Failure> failures = {
        {"a folder that isn't there", dir.filePath(QStringLiteral("missing/x.png")),
         QStringLiteral("The folder “missing” isn't there any more.")},
        {"a name a folder has", dir.filePath(QStringLiteral("Taken.png")),
         QStringLiteral("That couldn't be done (filename refers to a directory).")},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        panels->target = FilePanels::SaveTarget{QUrl::fromLocalFile(failure.target), ExportFormat::png};
        model->save();
        settle(*exports);
        // Checked first, because the next line dereferences the notice.
        ASSERT_TRUE(model->notice());
        EXPECT_EQ(*model->notice(), QStringLiteral("Couldn't save: ") + failure.reason);
        // Neither failure has to do with a full disk, so the text must not blame one.
        EXPECT_FALSE(model->notice()->contains(QStringLiteral("space")));
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Taken.png"))).isDir()) << "the folder is left as it was";

    // Cancelling the panel does nothing.
    panels->target.reset();
    const int jobs = exports->submitted;
    model->save();
    EXPECT_EQ(exports->submitted, jobs);
}

TEST_F(AppModelTest, CopyPutsTheFullSizePictureOnTheClipboard)
{
    auto model = make(false);
    // No shot is loaded yet, so this call must be silent; a notice here would also blur the checks
    // that follow.
    model->copy();
    EXPECT_FALSE(model->notice().has_value()) << "nothing to copy, nothing said";
    model->loadNow(Shot::fromImage(filled(2400, 1600, Qt::white), std::nullopt, 2));
    model->copy();
    // Set before the export has run; the clipboard's formats are checked after settling.
    EXPECT_EQ(model->notice(), u"Copying…");
    settle(*exports);
    EXPECT_EQ(model->notice(), u"Copied 2714 × 1914 px image");
    // Both formats have to be offered together, for programs that read only one of them.
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/png")));
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/tiff")));
}

// Another program keeps the clipboard: the picture is not called copied.
TEST_F(AppModelTest, ACopyTheClipboardWillNotTakeSaysItCouldNot)
{
    // Declared before the model, which holds a plain pointer to it, and so destroyed after it.
    TestSupport::RefusingClipboard kept;
    auto model = make(false, &kept);
    model->loadNow(Shot::fromImage(filled(240, 160, Qt::white), std::nullopt, 2));
    model->copy();
    settle(*exports);
    // The refusal is known only once the export has finished and tries to hand over its picture,
    // hence the settle() before this.
    EXPECT_EQ(model->notice(), u"Couldn't copy the image.");
    EXPECT_FALSE(kept.formats().contains(QStringLiteral("image/png")));
}

TEST_F(AppModelTest, WorkFinishingAfterTheModelIsGoneIsDropped)
{
    auto model = make(false);
    // Leaves a render held in the queue; the notice after it adds a timer.
    model->open(QUrl::fromLocalFile(picture("shot.png", 100, 80)));
    model->showNotice(QStringLiteral("bye"));
    // Both the held render and the notice's timer now outlive their model, and running them must
    // not touch it.
    model.reset();
    settle(*renders);
    // Longer than a notice stays up, so its timer would have come due.
    scheduler.advance(3);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST(AppModelThreadsTest, PreviewArrivesFromTheWorkerThread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(writeFile(path, encoded(filled(300, 200, Qt::darkRed), "png")));
    AppModel::Services services;
    // Only the defaults are replaced, so that the test leaves the real settings alone; no queue or
    // scheduler is given here.
    services.defaults = std::make_shared<ToolKit::MemoryDefaults>();
    AppModel model(false, services);
    // Set up before open(), so the signal can't be missed.
    QSignalSpy previews(&model, &AppModel::previewChanged);
    model.open(QUrl::fromLocalFile(path));
    // Runs the event loop until the signal arrives and gives false after 20 seconds. It returns
    // early on success, so the long limit costs time only on failure.
    ASSERT_TRUE(previews.wait(20000));
    EXPECT_EQ(model.preview().size(), Layout(FrameSettings(), 300, 200, 1).canvas.toSize());
}
