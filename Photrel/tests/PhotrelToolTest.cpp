#include "PhotrelFixture.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/PhotrelTool.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QCoreApplication>
#include <QWidget>
#include <QDeadlineTimer>

using namespace Photrel;

namespace {

bool settle(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

class Tool : public PhotrelFixture {
protected:
    void TearDown() override { ToolKit::ToolHost::shared().statusChangedHandler = [](const QString&) {}; }

    QList<QUrl> pictures(int count)
    {
        QList<QUrl> urls;
        for (int i = 1; i <= count; ++i) {
            TestPictures::noisyPhoto(path(QStringLiteral("p%1.png").arg(i)), 40, 30);
            urls.append(url(QStringLiteral("p%1.png").arg(i)));
        }
        return urls;
    }
};

TEST_F(Tool, DescribesItself)
{
    const ToolKit::ToolInfo info = PhotrelTool::info();
    EXPECT_EQ(info.id, u"photrel");
    EXPECT_EQ(info.name, u"Image Converter");
    EXPECT_EQ(info.tagline, u"Convert and shrink images in bulk");
    EXPECT_EQ(info.symbol, u"photo.stack");
    EXPECT_EQ(info.tint, 0xF77824u);
    EXPECT_EQ(info.group, ToolKit::ToolGroup::files);
    EXPECT_EQ(info.kind, ToolKit::ToolKind::window);
    EXPECT_FALSE(info.shortcut.has_value());
    EXPECT_FALSE(info.permission.has_value());
    EXPECT_EQ(info.keywords, (QStringList{"compress", "convert", "png", "jpeg", "heic", "webp", "resize"}));
    EXPECT_FALSE(info.menuBarByDefault);
    EXPECT_TRUE(info.taglineFitsTile());
}

TEST_F(Tool, ItsTypeForwardsTheNotchJobs)
{
    const ToolKit::ToolType type = ToolKit::ToolType::of<PhotrelTool>();
    EXPECT_EQ(type.info(), PhotrelTool::info());
    EXPECT_EQ(type.fileJobs({QUrl::fromLocalFile(QStringLiteral("/a/b.png"))}).size(), 10);
    EXPECT_TRUE(type.quickActions().isEmpty());
    const std::unique_ptr<QWidget> preview(type.embeddedPreview());
    EXPECT_NE(preview, nullptr);
    TestPictures::transparentPng(path(QStringLiteral("logo.png")), 32);
    const auto result = type.runFileJob(QStringLiteral("jpg"), {url(QStringLiteral("logo.png"))});
    EXPECT_EQ(result.files, QList<QUrl>{url(QStringLiteral("logo.jpg"))});
    try {
        type.runFileJob(QStringLiteral("sparkle"), {url(QStringLiteral("logo.png"))});
        ADD_FAILURE() << "an unknown job ran";
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), u"Photrel can't do that.");
    }
}

TEST_F(Tool, ANeverStartedToolDoesNothing)
{
    PhotrelTool tool;
    EXPECT_EQ(tool.model(), nullptr);
    EXPECT_EQ(tool.statusLine(), QString());
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_TRUE(tool.shouldStop());
    tool.open();
    tool.open(pictures(1));
    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
}

TEST_F(Tool, StartingTwiceKeepsOneModelAndStoppingForgetsTheList)
{
    PhotrelTool tool;
    tool.start(true);
    BatchModel* first = tool.model();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->persist());
    tool.start(false);
    EXPECT_EQ(tool.model(), first);

    tool.open(pictures(2));
    ASSERT_TRUE(settle([&] { return tool.model()->items().size() == 2; }));

    ConvertSettings settings = tool.model()->settings();
    settings.format = OutputFormat::webp;
    tool.model()->apply(settings);

    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
    tool.stop();
    tool.start(true);
    ASSERT_NE(tool.model(), nullptr);
    EXPECT_TRUE(tool.model()->items().isEmpty());
    EXPECT_EQ(tool.model()->settings().format, OutputFormat::webp);

    // Leave the suite as it was for the other tests.
    settings.format = OutputFormat::jpeg;
    tool.model()->apply(settings);
    tool.stop();
}

TEST_F(Tool, StatusLineFollowsTheRunAndTellsTheHost)
{
    PhotrelTool tool;
    tool.start(true);
    QStringList lines;
    int told = 0;
    ToolKit::ToolHost::shared().statusChangedHandler = [&](const QString& id) {
        EXPECT_EQ(id, u"photrel");
        ++told;
        lines.append(tool.statusLine());
    };
    tool.open(pictures(3));
    ASSERT_TRUE(settle([&] { return tool.model()->items().size() == 3; }));
    tool.model()->convertAll();
    EXPECT_EQ(tool.statusLine(), u"Converting 0 of 3");
    ASSERT_TRUE(settle([&] { return !tool.model()->isRunning(); }));
    EXPECT_EQ(tool.statusLine(), QString());
    ASSERT_GE(told, 4);
    EXPECT_EQ(lines.first(), u"Converting 0 of 3");
    EXPECT_TRUE(lines.contains(QStringLiteral("Converting 2 of 3")));
    EXPECT_EQ(lines.last(), QString());
    tool.stop();
}

TEST_F(Tool, QuittingWhileConvertingAsksAndCountsWhatIsLeft)
{
    EXPECT_EQ(PhotrelTool::quitMessage(), u"Image Converter is still converting");
    EXPECT_EQ(PhotrelTool::quitInformative(6),
              u"6 images haven't been converted yet. If you quit, the ones being written are finished first and the rest are left as they are.");

    PhotrelTool tool;
    tool.start(true);
    tool.open(pictures(4));
    ASSERT_TRUE(settle([&] { return tool.model()->items().size() == 4; }));
    EXPECT_TRUE(tool.shouldQuit());

    qint64 asked = -1;
    bool answer = false;
    tool.confirmQuit = [&](qint64 left) {
        asked = left;
        return answer;
    };
    tool.model()->convertAll();
    EXPECT_FALSE(tool.shouldQuit());
    EXPECT_EQ(asked, 4);
    answer = true;
    EXPECT_TRUE(tool.shouldQuit());

    // Without anything to ask through, the quit goes ahead.
    tool.confirmQuit = nullptr;
    EXPECT_TRUE(tool.shouldQuit());
    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
}
