/*
 * Tests the tool as its host sees it: its description, its job list and preview through the
 * type-erased contract, its start and stop, its self-test, its snapshots and its words job. Most
 * steps go through the tool's static functions; the lifecycle test alone keeps one object and
 * drives it through start, open and stop in awkward orders. The clipboard and the temporary folder
 * are shared state, so the tests set or record them first and compare afterwards.
 */
#include "Leafrin/LeafrinTool.h"

#include "Leafrin/Jobs/WordsJob.h"
#include "Leafrin/SelfTest/ChipCheck.h"
#include "Platform/Clipboard/Clipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Jobs/FileJobError.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Snapshot/PreviewView.h"
#include "Leafrin/Views/MainView.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>

using Leafrin::LeafrinTool;

TEST(LeafrinToolTest, DescribesItself)
{
    const auto info = LeafrinTool::info();
    EXPECT_EQ(info.id, QStringLiteral("leafrin"));
    EXPECT_EQ(info.name, QStringLiteral("PDF Tools"));
    EXPECT_EQ(info.name.size(), 9);
    EXPECT_EQ(info.tagline, QStringLiteral("Merge, split, compress and sign PDFs"));
    EXPECT_TRUE(info.taglineFitsTile());
    EXPECT_EQ(info.symbol, QStringLiteral("doc.on.doc.fill"));
    EXPECT_EQ(info.tint, 0xC81E1Eu);
    EXPECT_EQ(info.group, ToolKit::ToolGroup::files);
    EXPECT_EQ(info.kind, ToolKit::ToolKind::window);
    EXPECT_FALSE(info.shortcut.has_value());
    EXPECT_FALSE(info.permission.has_value());
    EXPECT_EQ(info.keywords, (QStringList{"pdf", "merge", "split", "sign", "compress", "pages"}));
    EXPECT_FALSE(info.menuBarByDefault);
}

TEST(LeafrinToolTest, PlugsIntoTheContractWithNoQuickActions)
{
    const auto type = ToolKit::ToolType::of<LeafrinTool>();
    EXPECT_EQ(type.info(), LeafrinTool::info());
    EXPECT_TRUE(type.quickActions().isEmpty());
    // Seven for one PDF: shrink, three size limits, pictures, words and open.
    EXPECT_EQ(type.fileJobs({QUrl::fromLocalFile("/in/a.pdf")}).size(), 7);
    {
        const auto demoFolders = [] {
            return QDir(QDir::tempPath()).entryList({QStringLiteral("Leafrin-demo-*")}, QDir::Dirs);
        };
        // Compared before and after instead of being expected empty, because the temporary folder
        // is shared and may hold demo folders of other programs.
        const QStringList before = demoFolders();
        std::unique_ptr<QWidget> preview(type.embeddedPreview());
        ASSERT_NE(preview, nullptr);
        // The report open on the organise tool, its second page turned and chosen,
        // the sixth moved to the fourth place; the demo files already gone.
        const auto* model = static_cast<Leafrin::PreviewView*>(preview.get())->model();
        // The model still answers the questions below although its demo files are gone, so what is
        // checked from here on is state held in memory.
        EXPECT_EQ(demoFolders(), before);
        EXPECT_EQ(model->tool(), Leafrin::Tool::organise);
        ASSERT_TRUE(model->file());
        EXPECT_EQ(QFileInfo(model->file()->url.toLocalFile()).fileName(), "Annual Report.pdf");
        EXPECT_EQ(model->mergeItems().size(), 3);
        const auto& pages = model->plan().pageSlots;
        ASSERT_EQ(pages.size(), 8);
        // Slots and sources both count from zero: slot 1 is the second page, and slot 3 holding
        // source 5 means that the sixth page now stands fourth.
        EXPECT_EQ(pages[1].turn, 90);
        EXPECT_EQ(pages[3].source, 5);
        EXPECT_EQ(model->organiseSelection(), QSet<QUuid>{pages[1].id});
        EXPECT_EQ(model->rangeText(), "1-3, 6");
        EXPECT_EQ(model->compressState().kind, Leafrin::CompressState::Kind::done);
        ASSERT_EQ(model->placements().size(), 1);
        EXPECT_TRUE(static_cast<Leafrin::PreviewView*>(preview.get())->mainView()->embedded());
    }
    // The job list offers "open", yet it can't be run as a file job; it has to throw, so reaching
    // the next line is the failure.
    try {
        type.runFileJob(QStringLiteral("open"), {QUrl::fromLocalFile("/in/a.pdf")});
        ADD_FAILURE() << "open ran at the notch";
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Leafrin can't do that."));
    }
    auto tool = type.make();
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(dynamic_cast<LeafrinTool*>(tool.get()), nullptr);
}

TEST(LeafrinToolTest, KeepsOneSettingsSuite)
{
    // Two calls must give the same store, not two equal ones: the second expectation compares the
    // results themselves.
    const auto store = LeafrinTool::defaults();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, LeafrinTool::defaults());
}

TEST(LeafrinToolTest, LifecycleIsHarmlessInEveryOrder)
{
    // Opening and stopping before any start must leave the tool stopped, and a second start or a
    // second stop must change nothing. Each pair is therefore called twice on the same object.
    LeafrinTool tool;
    EXPECT_FALSE(tool.isStarted());
    tool.open();
    tool.open({QUrl::fromLocalFile("/in/a.pdf")});
    tool.stop();
    EXPECT_FALSE(tool.isStarted());
    tool.start(true);
    tool.start(false);
    EXPECT_TRUE(tool.isStarted());
    EXPECT_TRUE(tool.statusLine().isEmpty());
    EXPECT_NE(tool.mainMenu(), nullptr);
    // The test owns the widget and destroys it before the stop, so no embedded view is left
    // standing when the tool goes down.
    std::unique_ptr<QWidget> embedded(tool.makeEmbedded());
    EXPECT_NE(embedded, nullptr);
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_TRUE(tool.shouldStop());
    embedded.reset();
    tool.stop();
    tool.stop();
    EXPECT_FALSE(tool.isStarted());
    // After the stop the menu and the embedded view are null, where both were there while the tool
    // ran. Callers have to expect null from a stopped tool.
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    // A stopped tool stays stopped: starting again needs a new object.
    tool.start(true);
    EXPECT_FALSE(tool.isStarted());
}

TEST(LeafrinToolTest, SelfTestPassesAndLeavesTheClipboardAlone)
{
    Platform::Clipboard& clipboard = Platform::Clipboard::system();
    ASSERT_TRUE(clipboard.setText(QStringLiteral("keep me")));
    // Read after the test's own write, so that any later difference comes from the self-test. The
    // counter also catches a self-test that overwrites the text and then puts it back, which
    // comparing the text alone would miss.
    const int changes = clipboard.changeCount();
    ::testing::internal::CaptureStdout();
    const bool passed = LeafrinTool::selfTest();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(passed) << printed;
    EXPECT_EQ(printed.find("FAIL"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nAll checks passed.\n"), std::string::npos) << printed;
    // The number in square brackets is part of the printed line, so this pins the count of two
    // pages as well as the verdict.
    EXPECT_NE(printed.find("PASS  chip: two pictures make one PDF of two pages  [2]\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("All chip checks passed.\n"), std::string::npos) << printed;
    EXPECT_EQ(clipboard.text(), QStringLiteral("keep me"));
    EXPECT_EQ(clipboard.changeCount(), changes);
}

TEST(LeafrinToolTest, TheNotchsWordsGoToTheProgramsClipboard)
{
    QTemporaryDir own;
    const QUrl letter = QUrl::fromLocalFile(own.filePath(QStringLiteral("Letter.pdf")));
    ASSERT_TRUE(Leafrin::ChipCheck::writeTextPDF(letter, {QStringLiteral("Words for the clipboard")}));
    Platform::Clipboard& clipboard = Platform::Clipboard::system();
    // Emptied first, so that words left by an earlier test can't pass for the job's own.
    ASSERT_TRUE(clipboard.setText(QString()));
    LeafrinTool::runFileJob(QStringLiteral("words"), {letter});
    EXPECT_EQ(clipboard.text(), QStringLiteral("Words for the clipboard"));
}

// Another program keeps the clipboard: the words are not called copied.
TEST(LeafrinToolTest, WordsTheClipboardWillNotTakeFailTheJobInWords)
{
    QTemporaryDir own;
    const QUrl letter = QUrl::fromLocalFile(own.filePath(QStringLiteral("Letter.pdf")));
    ASSERT_TRUE(Leafrin::ChipCheck::writeTextPDF(letter, {QStringLiteral("Words for the clipboard")}));
    // Stands in for the system clipboard and is handed straight to the job, which takes its
    // clipboard as a parameter. It holds a text of its own, so the end of the test can show that
    // nothing replaced it.
    TestSupport::RefusingClipboard kept(QStringLiteral("Copied elsewhere"));
    try {
        const ToolKit::FileJobResult result = Leafrin::WordsJob::copyWords(letter, kept);
        ADD_FAILURE() << "the job said: " << result.summary.toStdString();
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("I found the words, but couldn't put them on the clipboard."));
    }
    EXPECT_EQ(kept.text(), QStringLiteral("Copied elsewhere"));
}

TEST(LeafrinToolTest, SnapshotWritesThePicturesOfTheWorkbench)
{
    QTemporaryDir folder;
    ::testing::internal::CaptureStdout();
    const bool written = LeafrinTool::snapshot(folder.path());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written) << printed;
    // The reader takes the size from each file on disk, so a missing or broken picture shows up as
    // an invalid size. The expected size is 2080 by 1400 pixels, twice 1040 by 700; the smallest
    // window below gives 1800 by 1200.
    for (const char* name : {"merge.png", "split.png", "organise.png", "compress.png", "sign.png"}) {
        SCOPED_TRACE(name);
        // Drawn at twice the density.
        EXPECT_EQ(QImageReader(folder.filePath(QLatin1String(name))).size(), QSize(1040, 700) * 2);
    }
    EXPECT_EQ(QImageReader(folder.filePath("sign-smallest.png")).size(), QSize(900, 600) * 2);
    EXPECT_TRUE(QImageReader(folder.filePath("signature-pad.png")).canRead());
    EXPECT_EQ(printed.find("Failed"), std::string::npos);
}
