/*
 * Checks what the main view tells the user and how it takes files. The helpers at the top build
 * FileItems in a chosen state without touching the disk; showSample() puts them in a BatchModel,
 * and the text functions of StatusBar, FileRow and SavedBadge are compared with exact strings. The
 * later tests show a real MainView over a model and send it drops, drags and clicks. Adding files
 * finishes later, so those tests wait with settleUntil(), and they call refresh() on the list
 * before reading its rows.
 */
#include "PhotrelFixture.h"
#include "Settle.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FileList.h"
#include "Photrel/MainView/FileRow.h"
#include "Photrel/MainView/MainView.h"
#include "Photrel/MainView/SavedBadge.h"
#include "Photrel/MainView/StatusBar.h"
#include "Photrel/Pictures/SampleData.h"
#include "Photrel/PhotrelTool.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

using namespace Photrel;

namespace {

// The path need not exist, since the tests use these items only for their fields. Leaving out
// width and height makes a picture whose size isn't known, which the row texts must cope with.
FileItem item(const QString& name, qint64 bytes, std::optional<int> width = std::nullopt,
              std::optional<int> height = std::nullopt, const QString& format = QStringLiteral("JPEG"))
{
    FileItem made;
    made.id = QUuid::createUuid();
    made.url = QUrl::fromLocalFile(QStringLiteral("/nowhere/") + name);
    made.bytes = bytes;
    made.width = width;
    made.height = height;
    made.formatName = format;
    return made;
}

// Takes a copy, so the item passed in keeps its state and can still be compared. The output is 10
// × 10 JPEG whatever the source was, which lets a test tell the output's details from the
// source's.
FileItem done(FileItem made, qint64 before, qint64 after)
{
    made.state = FileItem::State::done;
    FileItem::Output output;
    output.url = made.url;
    output.originalBytes = before;
    output.bytes = after;
    output.width = 10;
    output.height = 10;
    output.formatName = QStringLiteral("JPEG");
    made.output = output;
    return made;
}

// Sets no output, so a failed item adds nothing to the converted count or to the bytes saved.
FileItem failed(FileItem made)
{
    made.state = FileItem::State::failed;
    made.failure = QStringLiteral("Couldn't read this file as an image.");
    return made;
}

// The size is for each item, not for the list: many(12, 4'025'000) totals 48.3 MB. The items have
// no dimensions.
QList<FileItem> many(int count, qint64 each)
{
    QList<FileItem> list;
    for (int i = 0; i < count; ++i)
        list.append(item(QStringLiteral("p%1.jpg").arg(i), each));
    return list;
}

} // namespace

TEST(MainViewTexts, TheSummarySaysWhatTheListHolds)
{
    QList<FileItem> twoOfFive = many(5, 1'000'000);
    // Each of the two grows by 6,000 bytes, so the summary must say 12 KB larger rather than a
    // negative saving. The three unconverted items count only in "of 5".
    twoOfFive[0] = done(twoOfFive[0], 100'000, 106'000);
    twoOfFive[1] = done(twoOfFive[1], 100'000, 106'000);
    QList<FileItem> elevenOfTwelve = many(12, 4'000'000);
    for (int i = 0; i < 11; ++i)
        elevenOfTwelve[i] = done(elevenOfTwelve[i], 4'431'818, 1'594'545);
    elevenOfTwelve[11] = failed(elevenOfTwelve[11]);
    QList<FileItem> allFailed = many(5, 9'660'000);
    for (FileItem& each : allFailed)
        each = failed(each);

    // The expected texts are UTF-8 and are read with fromUtf8(), or the middle dots would not
    // match. In the "notice" row the list isn't empty, which shows that a notice replaces the
    // count.
    const struct {
        const char* name;
        QList<FileItem> items;
        std::optional<QString> notice;
        const char* expected;
    } table[] = {
        {"empty", {}, std::nullopt, "No images yet"},
        {"notice", many(2, 1), QStringLiteral("No images found there"), "No images found there"},
        {"one", many(1, 2'400'000), std::nullopt, "1 image \u00B7 2.4 MB"},
        {"twelve", many(12, 4'025'000), std::nullopt, "12 images \u00B7 48.3 MB"},
        {"larger", twoOfFive, std::nullopt, "2 of 5 images converted, 12 KB larger in total"},
        {"saved", elevenOfTwelve, std::nullopt, "Saved 31.2 MB (64%) on 11 of 12 images \u00B7 1 failed"},
        {"all failed", allFailed, std::nullopt, "5 images \u00B7 48.3 MB \u00B7 5 failed"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // A new model for each row, so a notice or list from one case can't leak into the next.
        BatchModel model(ConvertSettings(), false);
        model.showSample(row.items, 0, 0, false);
        model.setNotice(row.notice);
        EXPECT_EQ(StatusBar::summary(model), QString::fromUtf8(row.expected));
    }

    BatchModel scanning(ConvertSettings(), false);
    QTemporaryDir folder;
    scanning.add({QUrl::fromLocalFile(folder.path())});
    // Read straight after add(), before the event loop has run, while the scan is still going on.
    EXPECT_EQ(StatusBar::summary(scanning), u"Looking for images…");
    // Waits for the scan to end before the temporary folder and the model are destroyed.
    EXPECT_TRUE(settleUntil([&] { return !scanning.isScanning(); }));
}

TEST(MainViewTexts, ARowSaysWhatItIsAndWhatItWillBecome)
{
    ConvertSettings settings;
    settings.format = OutputFormat::webp;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 1920;
    settings.limitFileSize = true;
    settings.limitAmount = 200;
    // The longest side goes from 4032 to 1920, and the other follows in proportion: 3024 × 1920 /
    // 4032 = 1440.
    const FileItem photo = item(QStringLiteral("IMG.jpg"), 3'000'000, 4032, 3024);
    EXPECT_EQ(FileRow::sourceText(photo), u"JPEG \u00B7 4032 \u00D7 3024");
    EXPECT_EQ(FileRow::targetText(photo, settings), u"WebP \u00B7 1920 \u00D7 1440 \u00B7 under 200 KB");

    const FileItem unsized = item(QStringLiteral("odd.jpg"), 10);
    EXPECT_EQ(FileRow::sourceText(unsized), u"JPEG");
    // With no known source size there is no target size to work out, and for this 10-byte file the
    // limit isn't mentioned either, so only the format remains.
    EXPECT_EQ(FileRow::targetText(unsized, settings), u"WebP");

    const FileItem converted = done(photo, 3'000'000, 1'000'000);
    // Once converted, the row describes the output and not the settings: JPEG at 10 × 10, although
    // the settings still ask for WebP at 1920.
    EXPECT_EQ(FileRow::targetText(converted, settings), u"JPEG \u00B7 10 \u00D7 10");
    EXPECT_EQ(FileRow::changeText(*converted.output), u"3 MB \u2192 1 MB");

    // The row shows it too.
    FileRow row(photo, settings, true, {});
    EXPECT_EQ(row.detailText(), u"JPEG \u00B7 4032 \u00D7 3024 \u2192 WebP \u00B7 1920 \u00D7 1440 \u00B7 under 200 KB");
}

TEST(MainViewTexts, TheBadgeTellsTheChangeInItsColour)
{
    // The text uses the rounded percentage, but the tone follows the exact sign. So -0.004 rounds
    // to "same size" yet keeps the warning tone because the file did grow, while 0.0 is a success.
    // A saving is written with a true minus sign (U+2212), not a hyphen.
    const struct {
        double saved;
        const char* text;
        ToolKit::FrostTone tone;
    } table[] = {
        {0.37, "\u221237%", ToolKit::FrostTone::success},
        {-0.004, "same size", ToolKit::FrostTone::warning},
        {0.0, "same size", ToolKit::FrostTone::success},
        {-0.05, "+5%", ToolKit::FrostTone::warning},
        {0.994, "\u221299%", ToolKit::FrostTone::success},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.saved);
        EXPECT_EQ(SavedBadge::text(row.saved), QString::fromUtf8(row.text));
        EXPECT_EQ(SavedBadge::tone(row.saved), row.tone);
    }
    FileItem::Output empty;
    // An output with no sizes filled in must give 0 rather than the result of a division by zero.
    EXPECT_EQ(FileRow::saved(empty), 0);
}

TEST(MainViewTexts, AMissedLimitIsToldInTheRow)
{
    EXPECT_EQ(FileRow::missedLimitText(200'000), u"Couldn't get under 200 KB. This is the smallest it would go.");
    FileItem photo = done(item(QStringLiteral("big.png"), 5'000'000, 4000, 3000), 5'000'000, 260'000);
    // done() leaves this unset; setting it is what makes the row swap its usual detail text for
    // the warning.
    photo.output->missedLimit = 200'000;
    FileRow row(photo, ConvertSettings(), true, {});
    ASSERT_NE(row.detailLabel(), nullptr);
    EXPECT_EQ(row.detailLabel()->text(), u"Couldn't get under 200 KB. This is the smallest it would go.");
    EXPECT_EQ(row.detailLabel()->color(), ToolKit::Frost::Token::warning);
    ASSERT_NE(row.badge(), nullptr);
    // 260,000 of 5,000,000 bytes is 5.2%, so 94.8% was saved, shown as 95%. The badge still tells
    // the saving even though the limit was missed. The cast relies on the row's badge being a
    // SavedBadge.
    EXPECT_EQ(static_cast<SavedBadge*>(row.badge())->text(), u"\u221295%");
}

// Gives the view tests the fixture's own folder, reached through dir, path() and url(), so they
// can use real files.
class MainViewDrop : public PhotrelFixture {};

TEST_F(MainViewDrop, AFolderDroppedJoinsTheListAndClearLeavesTheFiles)
{
    QDir(dir.path()).mkdir(QStringLiteral("trip"));
    for (const char* name : {"a.jpg", "b.png", "c.jpg"})
        TestPictures::noisyPhoto(path(QStringLiteral("trip/") + QString::fromLatin1(name)), 40, 30);
    BatchModel model(ConvertSettings(), false);
    MainView view(&model, {}, SettingsTab::format, OutputFormats::writable(), false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(960, 680);
    view.show();
    EXPECT_EQ(view.dropZoneTitle(), u"Drop images or folders here");

    QMimeData data;
    data.setUrls({url(QStringLiteral("trip"))});
    // Returns before the folder has been read: the title changes to the searching text at once,
    // and the three pictures arrive later.
    EXPECT_TRUE(view.acceptDrop(data));
    EXPECT_EQ(view.dropZoneTitle(), u"Looking for images…");
    ASSERT_TRUE(settleUntil([&] { return model.items().size() == 3; }));
    EXPECT_EQ(model.items()[0].url.fileName(), u"a.jpg");
    // Brings the rows up to date now instead of waiting for the list to do it by itself.
    view.list()->refresh();
    EXPECT_EQ(view.list()->rows().size(), 3);

    // A drop that gives no file is taken, and says so.
    QMimeData nothing;
    nothing.setText(QStringLiteral("just words"));
    // Called directly, acceptDrop() takes even plain words and leaves a notice. A drag of the same
    // words is refused earlier, when it enters the view, as the next test shows.
    EXPECT_TRUE(view.acceptDrop(nothing));
    EXPECT_EQ(model.notice(), QStringLiteral("Nothing there could be added"));

    view.statusBar()->clearButton()->click();
    EXPECT_TRUE(model.items().isEmpty());
    // Clearing empties the list only; the three pictures must still be in the folder.
    EXPECT_EQ(QDir(path(QStringLiteral("trip"))).entryList(QDir::Files).size(), 3);
}

TEST_F(MainViewDrop, ADragOfFilesLightsTheViewAndItsDropAddsThem)
{
    TestPictures::noisyPhoto(path(QStringLiteral("a.jpg")), 40, 30);
    BatchModel model(ConvertSettings(), false);
    MainView view(&model, {}, SettingsTab::format, OutputFormats::writable(), false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(960, 680);
    view.show();
    const QPoint middle = view.rect().center();

    // Words alone are not taken, and the view stays as it was.
    QMimeData words;
    words.setText(QStringLiteral("just words"));
    // The event keeps only a pointer to the mime data, so the data has to outlive it. sendEvent()
    // delivers at once, so the results can be read on the next line.
    QDragEnterEvent wordsEnter(middle, Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &wordsEnter);
    EXPECT_FALSE(wordsEnter.isAccepted());
    EXPECT_FALSE(view.dropTargeted());

    // Files light the view while they hover, and going away puts it out.
    QMimeData files;
    files.setUrls({url(QStringLiteral("a.jpg"))});
    QDragEnterEvent enter(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.dropTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.dropTargeted());

    // Back again and dropped: the file joins the list and the light goes out.
    QDragEnterEvent again(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The leave event ended the first drag, so a new enter has to come before the drop, as it
    // would with a real mouse.
    QCoreApplication::sendEvent(&view, &again);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view.dropTargeted());
    // The drop is accepted at once, but the file joins the list only later.
    ASSERT_TRUE(settleUntil([&] { return model.items().size() == 1; }));
    EXPECT_EQ(model.items()[0].url.fileName(), u"a.jpg");
}

TEST_F(MainViewDrop, TheListMakesRowsOnlyForWhatIsInView)
{
    BatchModel model(ConvertSettings(), false);
    // Kept in a variable because each item gets a random id, and the last check compares the first
    // row's id with this list.
    QList<FileItem> thousand = many(1000, 1000);
    model.showSample(thousand, 0, 0, false);
    MainView view(&model, {}, SettingsTab::format, OutputFormats::writable(), false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(960, 680);
    view.show();
    view.list()->refresh();
    const qsizetype shown = view.list()->rows().size();
    // The bounds are loose on purpose: the exact number depends on the row height, but a view 680
    // high must make a handful of rows, nowhere near a thousand.
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, 20);
    EXPECT_EQ(view.list()->rows().first()->item().id, thousand.first().id);
}

TEST_F(MainViewDrop, RowsCannotBeRemovedDuringABatch)
{
    BatchModel model(ConvertSettings(), false);
    // The last argument shows the sample as a batch in progress, which is what locks the rows and
    // the bar.
    model.showSample(SampleData::items(4, 2), 4, 8, true);
    MainView view(&model, {}, SettingsTab::format, OutputFormats::writable(), false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(960, 680);
    view.show();
    view.list()->refresh();
    // Guards against an empty pass: if no visible row were waiting, the loop would check nothing
    // and the test would still succeed.
    bool sawWaiting = false;
    for (FileRow* row : view.list()->rows())
        if (row->item().state == FileItem::State::waiting) {
            sawWaiting = true;
            ASSERT_NE(row->trailingButton(), nullptr);
            EXPECT_FALSE(row->trailingButton()->isEnabled());
        }
    EXPECT_TRUE(sawWaiting);
    // Disabling the bar disables its child widgets in Qt, so a single check on the bar is enough.
    EXPECT_FALSE(view.statusBar()->isEnabled());
}

TEST_F(MainViewDrop, ThePicturesAreWrittenAndAFailedWriteIsTold)
{
    // The capture spans both snapshot calls, so the text holds the successes and the failures
    // together; they are told apart by the folder in each path.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(PhotrelTool::snapshot(dir.filePath(QStringLiteral("pictures"))));
    // A folder that is a file: nothing can be written there.
    TestPictures::text(path(QStringLiteral("blocked")));
    EXPECT_FALSE(PhotrelTool::snapshot(path(QStringLiteral("blocked"))));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QStringList names = {"window-empty.png", "window-converting.png", "window-done.png", "window-format-limit.png",
                               "window-format-png-all-formats.png", "window-size.png", "window-size-custom-crop-exact.png",
                               "window-size-percent.png", "window-save.png", "window-save-folder.png",
                               "window-save-replace.png", "window-smallest.png"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A missing or unreadable file gives a null image of size 0 × 0, which fails the size
        // check below.
        const QImage picture(dir.filePath(QStringLiteral("pictures/") + name));
        const QSize points = name == u"window-smallest.png" ? QSize(780, 548) : QSize(960, 680);
        // On a display with a scale of 2 the picture has twice the pixels, 1920 × 1360 for a 960 ×
        // 680 window, so both sizes are right.
        EXPECT_TRUE(picture.size() == points || picture.size() == points * 2) << picture.width() << "×" << picture.height();
        EXPECT_TRUE(printed.contains(QStringLiteral("Wrote ") + dir.filePath(QStringLiteral("pictures/") + name)));
        // Expected for each name, so one failed write must not stop the remaining pictures from
        // being tried and reported.
        EXPECT_TRUE(printed.contains(QStringLiteral("Failed to render ") + path(QStringLiteral("blocked/")) + name));
    }
    EXPECT_FALSE(printed.contains(QStringLiteral("Wrote ") + path(QStringLiteral("blocked"))));
}
