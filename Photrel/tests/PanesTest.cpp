/*
 * Drives the sidebar's panes as a user would and checks what they show and store. Each test builds
 * a BatchModel and puts a pane or a whole Sidebar over it, and results are read back from the
 * model or from the widgets' own text. The model is the state they share: a change applied to it
 * has to reach the pane, and a change made in the pane has to reach it. Controls may be replaced
 * after a change, so the tests call flush() and fetch them again before reading on.
 */
#include "PhotrelFixture.h"
#include "Settle.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FormatPane.h"
#include "Photrel/MainView/PlaceRow.h"
#include "Photrel/MainView/RunPanel.h"
#include "Photrel/MainView/SavePane.h"
#include "Photrel/MainView/Sidebar.h"
#include "Photrel/MainView/SizePane.h"
#include "Photrel/Pictures/SampleData.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>

using namespace Photrel;

namespace {

// Starts from the defaults and changes only what a row is about. The expected texts below
// therefore pin the defaults too: a crop set to custom alone reads 4:5, and a limit switched on
// alone reads 200 KB.
ConvertSettings with(const std::function<void(ConvertSettings&)>& change)
{
    ConvertSettings settings;
    change(settings);
    return settings;
}

// Lets the panes' replaced controls go.
void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(SidebarSummary, SumsUpAllThreeTabs)
{
    // Each expected text doubles as the trace name. The parts come in a fixed order, format, crop,
    // size, and a crop or size left at its default adds no text, so untouched settings give just
    // "JPEG 80%".
    const struct {
        const char* expected;
        ConvertSettings settings;
    } table[] = {
        {"JPEG 80%", ConvertSettings()},
        {"JPEG 80% \u00B7 max 1920 px", SampleData::settings()},
        {"JPEG 80% \u00B7 4:5 \u00B7 1080 \u00D7 1350", with([](ConvertSettings& s) {
             s.crop = CropShape::custom;
             s.resizeMode = ResizeMode::exact;
             s.exactWidth = 1080;
             s.exactHeight = 1350;
         })},
        {"PNG under 200 KB", with([](ConvertSettings& s) {
             s.format = OutputFormat::png;
             s.limitFileSize = true;
         })},
        {"PNG", with([](ConvertSettings& s) {
             s.format = OutputFormat::png;
             // PNG has no quality, so the stored 0.3 must not show.
             s.quality = 0.3;
         })},
        {"WebP under 1 KB", with([](ConvertSettings& s) {
             s.format = OutputFormat::webp;
             s.limitFileSize = true;
             // An amount of 0 is shown as 1 KB, so the text does not promise an empty file.
             s.limitAmount = 0;
         })},
        {"HEIC 55% \u00B7 8:10 \u00B7 50% size", with([](ConvertSettings& s) {
             s.format = OutputFormat::heic;
             s.quality = 0.55;
             s.crop = CropShape::custom;
             s.cropWidth = 8;
             s.cropHeight = 10;
             s.resizeMode = ResizeMode::percent;
         })},
        {"JPEG 80% \u00B7 16:9 \u00B7 1920 px wide", with([](ConvertSettings& s) {
             s.crop = CropShape::sixteenNine;
             s.resizeMode = ResizeMode::width;
         })},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(Sidebar::summary(row.settings), QString::fromUtf8(row.expected));
    }

    BatchModel model(ConvertSettings(), false);
    // Embedded, the sidebar has no full header, yet its header still carries the summary as the
    // subtitle.
    Sidebar embedded(&model, {}, OutputFormats::writable(), true, SettingsTab::format);
    EXPECT_EQ(embedded.header()->fullHeader(), nullptr);
    EXPECT_EQ(embedded.header()->subtitle(), u"JPEG 80%");
    Sidebar window(&model, {}, OutputFormats::writable(), false, SettingsTab::format);
    EXPECT_NE(window.header()->fullHeader(), nullptr);
    // Applied after the sidebar was built, so the subtitle has to follow the model and not just
    // its first state.
    model.apply(SampleData::settings());
    EXPECT_EQ(window.header()->subtitle(), u"JPEG 80% \u00B7 max 1920 px");
}

TEST(FormatPaneView, FormatsAsChipsOrSegmentsAndTheQualityBlockByFormat)
{
    BatchModel model(ConvertSettings(), false);
    // Five formats become chips and four become segments; the accessor for the form not in use
    // gives null or an empty list.
    FormatPane five(&model, OutputFormats::all());
    EXPECT_EQ(five.formatChips().size(), 5);
    EXPECT_EQ(five.formatSegments(), nullptr);
    FormatPane four(&model, {OutputFormat::jpeg, OutputFormat::png, OutputFormat::webp, OutputFormat::avif});
    EXPECT_TRUE(four.formatChips().isEmpty());
    ASSERT_NE(four.formatSegments(), nullptr);
    EXPECT_EQ(four.formatSegments()->options().size(), 4);

    ASSERT_NE(five.qualityRow(), nullptr);
    EXPECT_EQ(five.qualityRow()->valueLabel()->text(), u"80%");
    EXPECT_EQ(five.rowTitles(), (QStringList{"Format", "File size", "Quality", "Keep files under a limit"}));

    // PNG: no quality block at all.
    static_cast<ToolKit::FrostPressable*>(five.formatChips()[1])->click();
    // The click reaches the model at once; only the removal of the old controls waits for flush().
    EXPECT_EQ(model.settings().format, OutputFormat::png);
    flush();
    EXPECT_EQ(five.qualityBlock(), nullptr);
    EXPECT_EQ(five.rowTitles(), (QStringList{"Format", "File size", "Keep files under a limit"}));

    // Back to JPEG with the limit on: "Best that fits", greyed, the stored quality kept.
    ConvertSettings settings = model.settings();
    settings.format = OutputFormat::jpeg;
    settings.quality = 0.8;
    model.apply(settings);
    five.limitToggle()->click();
    flush();
    EXPECT_TRUE(model.settings().limitFileSize);
    // Fetched afresh, because the row seen at the start went with the switch to PNG.
    ASSERT_NE(five.qualityRow(), nullptr);
    EXPECT_EQ(five.qualityRow()->valueLabel()->text(), u"Best that fits");
    EXPECT_FALSE(five.qualityBlock()->isEnabled());
    // Greying the block must not write to the settings, or switching the limit off again would
    // lose the user's 80%.
    EXPECT_DOUBLE_EQ(model.settings().quality, 0.8);
    ASSERT_NE(five.amountField(), nullptr);
    // Above the top of the range, so the commit stores the nearest allowed amount: 250000 becomes
    // 100000.
    five.amountField()->lineEdit()->setText(QStringLiteral("250000"));
    five.amountField()->commit();
    EXPECT_EQ(model.settings().limitAmount, 100000);
}

TEST(SizePaneView, ShowsOnlyTheRowsTheChoicesUse)
{
    // Keep shows when a crop or an exact fill cuts something off, and not for an exact fit. The
    // resize modes tried here add a value row of their own: Pixels, At most or Scale.
    const struct {
        const char* name;
        ConvertSettings settings;
        QStringList rows;
    } table[] = {
        {"defaults", ConvertSettings(), {"Crop", "Shape", "Resize", "Size"}},
        {"exact fill", with([](ConvertSettings& s) { s.resizeMode = ResizeMode::exact; }),
         {"Crop", "Shape", "Keep", "Resize", "Size", "Pixels"}},
        {"exact fit", with([](ConvertSettings& s) {
             s.resizeMode = ResizeMode::exact;
             s.exactFit = ExactFit::fit;
         }),
         {"Crop", "Shape", "Resize", "Size", "Pixels"}},
        {"square", with([](ConvertSettings& s) { s.crop = CropShape::square; }),
         {"Crop", "Shape", "Keep", "Resize", "Size"}},
        {"custom", with([](ConvertSettings& s) {
             s.crop = CropShape::custom;
             s.resizeMode = ResizeMode::longest;
         }),
         {"Crop", "Shape", "Proportions", "Keep", "Turn for tall pictures", "Resize", "Size", "At most"}},
        {"percent", with([](ConvertSettings& s) { s.resizeMode = ResizeMode::percent; }),
         {"Crop", "Shape", "Resize", "Size", "Scale"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        BatchModel model(row.settings, false);
        SizePane pane(&model);
        EXPECT_EQ(pane.rowTitles(), row.rows);
    }
}

TEST(SizePaneView, NumberFieldsClampAndThePercentageIsNeverZero)
{
    // The custom crop brings Wide and Tall and the exact size brings Width and Height, so one pane
    // holds all four fields.
    BatchModel model(with([](ConvertSettings& s) {
                         s.crop = CropShape::custom;
                         s.resizeMode = ResizeMode::exact;
                     }),
                     false);
    SizePane pane(&model);
    // Pixel sizes stay within 1 and 50000 and proportions stop at 999; the 7 shows that a value
    // inside the range passes unchanged.
    const struct {
        const char* field;
        const char* typed;
        qint64 ConvertSettings::*stored;
        qint64 expected;
    } table[] = {
        {"Width", "0", &ConvertSettings::exactWidth, 1},
        {"Height", "60000", &ConvertSettings::exactHeight, 50000},
        {"Wide", "1000", &ConvertSettings::cropWidth, 999},
        {"Tall", "7", &ConvertSettings::cropHeight, 7},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.field);
        ToolKit::FrostNumberField* field = pane.field(QString::fromLatin1(row.field));
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setText(QString::fromLatin1(row.typed));
        field->commit();
        EXPECT_EQ(model.settings().*row.stored, row.expected);
    }

    // Rounds to a whole percent and keeps it within 1 and 100: 0.4 gives 1 and not 0, 14.5 goes up
    // to 15, and 130 is cut to 100.
    for (const auto& [slider, stored] : {std::pair{0.0, 1}, {0.4, 1}, {14.5, 15}, {100.0, 100}, {130.0, 100}})
        EXPECT_EQ(SizePane::percentOf(slider), stored) << slider;
    ConvertSettings percent = model.settings();
    percent.resizeMode = ResizeMode::percent;
    model.apply(percent);
    flush();
    ASSERT_NE(pane.percentRow(), nullptr);
    // Whatever the slider makes of 0, the stored percentage must stay at 1 or more, since a
    // picture scaled to 0% has no pixels.
    pane.percentRow()->slider()->setValue(0);
    EXPECT_GE(model.settings().resizePercent, 1);
}

TEST(RunPanelView, TheButtonSaysWhatIsPending)
{
    // Gives the first items the states listed and drops the rest, so two states leave a batch of
    // two. The list is taken by value, so base stays as it is; it must hold at least as many items
    // as there are states.
    const auto withState = [](QList<FileItem> items, std::initializer_list<FileItem::State> states) {
        int i = 0;
        for (FileItem::State state : states) {
            items[i].state = state;
            // Done differs from the other states in more than its name: such an item also carries
            // an output, here of one byte.
            if (state == FileItem::State::done) {
                items[i].output = FileItem::Output();
                items[i].output->bytes = 1;
            }
            ++i;
        }
        return items.mid(0, i);
    };
    const QList<FileItem> base = SampleData::items(0, 0);
    using S = FileItem::State;
    // Waiting work decides the wording. Two failed and one waiting read as "Convert 3 Images",
    // with the failed counted in. Only when nothing waits does the button offer to try the failed
    // ones again; an empty batch gives plain "Convert".
    const struct {
        const char* expected;
        QList<FileItem> items;
    } table[] = {
        {"Convert", {}},
        {"All Converted", withState(base, {S::done, S::done})},
        {"Try the Failed Image Again", withState(base, {S::done, S::done, S::failed})},
        {"Try 2 Failed Images Again", withState(base, {S::failed, S::failed})},
        {"Convert 3 Images", withState(base, {S::failed, S::failed, S::waiting})},
        {"Convert 1 Image", withState(base, {S::waiting})},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.expected);
        BatchModel model(ConvertSettings(), false);
        model.showSample(row.items, 0, 0, false);
        RunPanel panel(&model, {});
        EXPECT_EQ(panel.primaryButton()->title(), QString::fromUtf8(row.expected));
        EXPECT_EQ(panel.primaryButton()->isEnabled(), model.pendingCount() > 0);
        // The panel is not shown, so isVisible() would be false in any case; isVisibleTo() asks
        // whether the button would appear if the panel were.
        EXPECT_EQ(panel.revealButton()->isVisibleTo(&panel), !model.outputs().isEmpty());
    }

    BatchModel running(ConvertSettings(), false);
    // A running batch with a total of 0: the fraction has to come out as 0 instead of the result
    // of dividing by zero.
    running.showSample(SampleData::items(0, 0), 0, 0, true);
    RunPanel panel(&running, {});
    EXPECT_EQ(RunPanel::fraction(running), 0);
    EXPECT_EQ(panel.progressBar()->fraction(), 0);
    EXPECT_EQ(panel.progressLabel()->text(), u"0 of 0 done");
    running.showSample(SampleData::items(4, 2), 4, 8, true);
    EXPECT_DOUBLE_EQ(panel.progressBar()->fraction(), 0.5);
    EXPECT_EQ(panel.progressLabel()->text(), u"4 of 8 done");
    EXPECT_TRUE(panel.stopButton()->isEnabled());
}

TEST(SavePaneView, PlacesFolderAndTheReplaceCallout)
{
    EXPECT_EQ(SavePane::folderText(std::nullopt), u"No folder chosen yet");
    EXPECT_EQ(SavePane::folderText(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Pictures/Web"))),
              u"~/Pictures/Web");
    EXPECT_EQ(SavePane::folderText(QUrl::fromLocalFile(QStringLiteral("/srv/photos"))), u"/srv/photos");

    int chosen = 0;
    BatchModel model(ConvertSettings(), false);
    SavePane pane(&model, [&] { ++chosen; });
    ASSERT_EQ(pane.places().size(), 3);
    EXPECT_TRUE(pane.places()[0]->chosen());
    EXPECT_EQ(pane.replaceCallout(), nullptr);

    pane.places()[1]->click();
    // The rows may be replaced after a pick, so places() is asked again below instead of keeping
    // old pointers.
    flush();
    EXPECT_EQ(model.settings().destination, Destination::folder);
    // Picking the place alone must not call back; that is left to the button inside the row,
    // pressed further down.
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(pane.places().size(), 3);
    EXPECT_EQ(pane.places()[1]->detail(), u"No folder chosen yet");
    auto* choose = qobject_cast<ToolKit::FrostButton*>(pane.places()[1]->trailing());
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->title(), u"Choose…");
    choose->click();
    EXPECT_EQ(chosen, 1);

    pane.places()[2]->click();
    flush();
    ASSERT_NE(pane.replaceCallout(), nullptr);
    EXPECT_EQ(pane.replaceCallout()->titleLabel()->text(), u"This replaces your originals");
    pane.places()[0]->click();
    flush();
    EXPECT_EQ(pane.replaceCallout(), nullptr);
}

TEST(PlaceRowView, ALongPathLosesWholeFoldersFromItsHeadAndKeepsItsOwnName)
{
    // Widths are measured in the detail font rather than written as numbers, so the table holds
    // whatever font the machine provides.
    const QFontMetricsF metrics(ToolKit::Frost::font(ToolKit::FrostText::detail));
    const QString path = QStringLiteral("~/Pictures/Carbon/For the website");
    // The half pixel keeps rounding from cutting a text that fits exactly.
    const auto room = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)) + 0.5; };
    // With full room nothing goes. One pixel less than "…/Carbon/For the website" needs makes the
    // whole Carbon folder go as well, instead of leaving a part of its name.
    const struct {
        qreal room;
        const char* shown;
    } table[] = {
        {room("~/Pictures/Carbon/For the website"), "~/Pictures/Carbon/For the website"},
        {room("\u2026/Carbon/For the website"), "\u2026/Carbon/For the website"},
        {room("\u2026/Carbon/For the website") - 1, "\u2026/For the website"},
        {room("\u2026/For the website"), "\u2026/For the website"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(PlaceRow::shortened(path, metrics, row.room), QString::fromUtf8(row.shown));
    }
    // Narrower than the folder's own name: its end stays.
    const QString cut = PlaceRow::shortened(path, metrics, room("website") + metrics.horizontalAdvance(u'\u2026'));
    EXPECT_TRUE(cut.startsWith(u'\u2026')) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("website"))) << cut.toStdString();
    // Words that are not a path are cut at their head.
    EXPECT_EQ(PlaceRow::shortened(QStringLiteral("Next to the originals"), metrics, room("originals") + metrics.horizontalAdvance(u'\u2026')),
              u"\u2026originals");

    // In the save pane, at the sidebar's width.
    ConvertSettings settings;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(QDir::homePath()
                                                + QStringLiteral("/Pictures/Carbon shoot for the spring catalogue/For the website"));
    BatchModel model(settings, false);
    Sidebar sidebar(&model, {}, OutputFormats::writable(), false, SettingsTab::save);
    sidebar.resize(Sidebar::columnWidth, 700);
    // Shown for the layout's sake only: the widgets get real sizes without a window appearing.
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.show();
    // Lets the layout run, since the text can be fitted to the label only once its width is known.
    QCoreApplication::processEvents();
    auto* pane = qobject_cast<SavePane*>(sidebar.pane());
    ASSERT_NE(pane, nullptr);
    const QString shown = pane->places()[1]->detailLabel()->text();
    // Whole folders went from its head; what is left ends in the folder itself.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/For the website"))) << shown.toStdString();
    // mid(1) drops the ellipsis; what is left must be an unbroken tail of the full path.
    EXPECT_TRUE(QStringLiteral("~/Pictures/Carbon shoot for the spring catalogue/For the website").endsWith(shown.mid(1)))
        << shown.toStdString();
    EXPECT_LE(QFontMetricsF(pane->places()[1]->detailLabel()->font()).horizontalAdvance(shown),
              pane->places()[1]->detailLabel()->width());
}

TEST(SavePaneView, TheReplaceWarningGetsItsWholeHeightInItsCard)
{
    ConvertSettings settings;
    settings.destination = Destination::replace;
    BatchModel model(settings, false);
    Sidebar sidebar(&model, {}, OutputFormats::writable(), false, SettingsTab::save);
    sidebar.resize(Sidebar::columnWidth, 548);
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.show();
    // Layout work done in one pass can post more of it, so a few passes let the heights settle
    // before they are read.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    auto* pane = qobject_cast<SavePane*>(sidebar.pane());
    ASSERT_NE(pane, nullptr);
    QWidget* callout = pane->replaceCallout();
    ASSERT_NE(callout, nullptr);
    ASSERT_TRUE(callout->hasHeightForWidth());
    // Its wrapped lines get the height they need at this width.
    EXPECT_GE(callout->height(), callout->heightForWidth(callout->width()));
    // The visible region is clipped by the parent widgets, so equality shows that none of them
    // cuts the callout off.
    EXPECT_EQ(callout->visibleRegion().boundingRect(), callout->rect());
}

TEST(SidebarView, PanesAreOffDuringABatchWhileTabsAndStopStillWork)
{
    BatchModel model(ConvertSettings(), false);
    Sidebar sidebar(&model, {}, OutputFormats::writable(), false, SettingsTab::format);
    EXPECT_TRUE(sidebar.paneArea()->isEnabled());
    model.showSample(SampleData::items(2, 2), 2, 8, true);
    EXPECT_FALSE(sidebar.paneArea()->isEnabled());
    // Index 1 is the size tab. Its pane is put in while the batch runs and must come up disabled
    // too.
    sidebar.tabs()->pick(1);
    EXPECT_EQ(sidebar.tab(), SettingsTab::size);
    EXPECT_NE(qobject_cast<SizePane*>(sidebar.pane()), nullptr);
    EXPECT_FALSE(sidebar.paneArea()->isEnabled());
    EXPECT_TRUE(sidebar.tabs()->isEnabled());
    EXPECT_TRUE(sidebar.runPanel()->stopButton()->isEnabled());
    // Stopping is a state of its own: the model notes the request and the label changes, while the
    // button goes off so it cannot be pressed twice.
    sidebar.runPanel()->stopButton()->click();
    EXPECT_TRUE(model.isStopping());
    EXPECT_EQ(sidebar.runPanel()->progressLabel()->text(), u"Stopping…");
    EXPECT_FALSE(sidebar.runPanel()->stopButton()->isEnabled());
}
