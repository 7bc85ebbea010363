#include "Lexmond/LexmondTool.h"

#include "ToolKit/Contract/ToolType.h"

#include "Platform/Text/TextRecognizer.h"

#include "QtPrinting.h"

#include <QFile>
#include <gtest/gtest.h>

using Lexmond::LexmondTool;
using namespace ToolKit;

namespace {

TEST(LexmondToolTest, describesItself)
{
    const ToolInfo info = LexmondTool::info();
    EXPECT_EQ(info.id, QStringLiteral("lexmond"));
    EXPECT_EQ(info.name, QStringLiteral("Copy Text from Screen"));
    EXPECT_EQ(info.tagline, QStringLiteral("Copy text from anywhere on the screen"));
    EXPECT_TRUE(info.taglineFitsTile());
    EXPECT_EQ(info.symbol, QStringLiteral("text.viewfinder"));
    EXPECT_EQ(info.tint, 0x2563EBu);
    EXPECT_EQ(info.group, ToolGroup::text);
    EXPECT_EQ(info.kind, ToolKind::background);
    EXPECT_EQ(info.shortcut, std::optional<QString>(QStringLiteral("⌃⌥⌘T")));
    EXPECT_EQ(info.permission, std::optional<ToolPermission>(ToolPermission::screenRecording));
    EXPECT_EQ(info.keywords, QStringList({QStringLiteral("ocr"), QStringLiteral("copy"), QStringLiteral("screen"),
                                          QStringLiteral("qr"), QStringLiteral("read")}));
    EXPECT_FALSE(info.menuBarByDefault);
    EXPECT_EQ(LexmondTool::info(), info);
}

TEST(LexmondToolTest, offersOneQuickAction)
{
    EXPECT_EQ(LexmondTool::quickActions(),
              QList<QuickAction>({{QStringLiteral("grab"), QStringLiteral("Copy text from the screen"),
                                   QStringLiteral("text.viewfinder"), false, true}}));
}

TEST(LexmondToolTest, offersTheReadJobForExactlyOnePicture)
{
    const FileJob read(QStringLiteral("read"), QStringLiteral("Read the words"), QStringLiteral("text.viewfinder"), false,
                       std::nullopt, std::nullopt, false);
    const auto file = [](const char* name) { return QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromUtf8(name)); };
    const struct {
        const char* name;
        QList<QUrl> files;
        bool offered;
    } cases[] = {
        {"one png", {file("shot.png")}, true},
        {"one jpeg", {file("photo.JPEG")}, true},
        {"one heic", {file("photo.heic")}, true},
        {"two pictures", {file("a.png"), file("b.png")}, false},
        {"one pdf", {file("doc.pdf")}, false},
        {"a folder", {QUrl::fromLocalFile(QStringLiteral("/tmp/pictures.png/"))}, false},
        {"nothing", {}, false},
        {"no extension", {file("picture")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LexmondTool::fileJobs(c.files), c.offered ? QList<FileJob>{read} : QList<FileJob>());
    }
}

// A drag of a picture asks for the offers over and over and may end anywhere:
// that starts no text engine. The pointer resting on the tile starts one
// ahead, so that the drop finds it ready.
TEST(LexmondToolTest, offeringTheReadStartsNoEngineAndRestingOnItsTileDoes)
{
    const ToolType type = ToolType::of<LexmondTool>();
    const QList<QUrl> picture{QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))};
    const qsizetype started = Platform::TextRecognizer::startedEngines();
    for (int ask = 0; ask < 3; ++ask)
        ASSERT_EQ(type.fileJobs(picture).size(), 1);
    Platform::TextRecognizer::waitForPreparedEngines();
    EXPECT_EQ(Platform::TextRecognizer::startedEngines(), started);

    type.fileJobNear(QStringLiteral("read"));
    Platform::TextRecognizer::waitForPreparedEngines();
    // One is waiting for the drop: started now, or kept from an earlier read.
    EXPECT_GE(Platform::TextRecognizer::idleEngines(), 1);
    EXPECT_LE(Platform::TextRecognizer::startedEngines(), started + 1);
}

TEST(LexmondToolTest, isAToolTypeWithItsOwnJobs)
{
    const ToolType type = ToolType::of<LexmondTool>();
    EXPECT_EQ(type.info().id, QStringLiteral("lexmond"));
    EXPECT_EQ(type.quickActions().size(), 1);
    EXPECT_EQ(type.fileJobs({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}).size(), 1);
    // Its job is its own, not the contract's refusal.
    try {
        type.runFileJob(QStringLiteral("read"), {});
        FAIL() << "reading nothing must fail";
    } catch (const FileJobError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("That picture won't open."));
    }
    EXPECT_NE(type.make(), nullptr);
}

TEST(LexmondToolTest, aToolWithoutItsGrabberDoesNothingAndStopsSafely)
{
    LexmondTool tool;
    tool.open();
    tool.open({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    tool.perform(QStringLiteral("grab"));
    tool.stop();
    EXPECT_FALSE(tool.isRunning());
    EXPECT_EQ(tool.statusLine(), QString());
    tool.start(false);
    tool.start(true);
    EXPECT_TRUE(tool.isRunning());
    tool.perform(QStringLiteral("something else"));
    tool.stop();
    tool.stop();
    EXPECT_FALSE(tool.isRunning());
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_TRUE(tool.shouldStop());
}

TEST(LexmondToolTest, settingsLiveInTheirOwnSuite)
{
    DefaultsStore& suite = LexmondTool::defaults();
    EXPECT_EQ(&suite, &LexmondTool::defaults());
    suite.set(QStringLiteral("smart"), QStringLiteral("joinMode"));
    EXPECT_EQ(LexmondTool::defaults().string(QStringLiteral("joinMode")), std::optional<QString>(QStringLiteral("smart")));
    // Kept in a settings file of the suite's own name, not the standard domain.
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kesp/com.tavrel.lexmond.json")));
    suite.removeObject(QStringLiteral("joinMode"));
    EXPECT_FALSE(LexmondTool::defaults().string(QStringLiteral("joinMode")).has_value());
}

TEST(LexmondToolTest, selfTestPassesAndPrintsALinePerCheck)
{
    ::testing::internal::CaptureStdout();
    const bool passed = LexmondTool::selfTest();
    const QString printed = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(passed) << printed.toStdString();
    QStringList lines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 100);
    // The last line counts the checks: all of them passed.
    const QString count = lines.takeLast();
    const QStringList numbers = count.split(QLatin1Char(' '));
    ASSERT_EQ(numbers.size(), 5) << count.toStdString();
    EXPECT_EQ(numbers[0], numbers[2]);
    EXPECT_TRUE(count.endsWith(QStringLiteral(" checks passed")));
    int notes = 0;
    QStringList skipped;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("      (")))
            ++notes;
        else if (line.startsWith(QStringLiteral("SKIP  ")))
            skipped.append(line);
        else
            EXPECT_TRUE(line.startsWith(QStringLiteral("PASS  "))) << line.toStdString();
    }
    EXPECT_EQ(notes, 3);  // the small print at three sizes
    // A test program is no installed application: the host check says so and counts nothing.
    EXPECT_EQ(skipped, QStringList{QStringLiteral(
                           "SKIP  bundle: the tool runs inside the combined app  — not run as an installed application")});
    EXPECT_EQ(numbers[2].toInt(), lines.size() - notes - skipped.size());
}

} // namespace
