#include "ToolKit/Contract/ToolType.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ToolKit;

namespace {

// A tool that provides only what the contract requires of every tool.
class BareTool : public Tool {
public:
    static ToolInfo info()
    {
        ToolInfo info;
        info.id = QStringLiteral("bare");
        info.name = QStringLiteral("Bare Tool");
        info.tagline = QStringLiteral("Does nothing at all");
        return info;
    }
    static bool selfTest() { return true; }

    void start(bool) override { started = true; }
    void stop() override { started = false; }
    using Tool::open;
    void open() override { ++opened; }

    bool started = false;
    int opened = 0;
};

class JobTool : public BareTool {
public:
    static QList<FileJob> fileJobs(const QList<QUrl>& files)
    {
        if (files.isEmpty())
            return {};
        return {FileJob(QStringLiteral("go"), QStringLiteral("Go"), QStringLiteral("bolt"), false, {}, {}, true)};
    }
    static FileJobResult runFileJob(const QString& id, const QList<QUrl>& files)
    {
        return FileJobResult(id, QString::number(files.size()), files);
    }
};

} // namespace

TEST(ToolContract, BareToolKeepsEveryDefault)
{
    const ToolType type = ToolType::of<BareTool>();
    auto tool = type.make();
    EXPECT_EQ(tool->statusLine(), QString());
    EXPECT_EQ(tool->mainMenu(), nullptr);
    EXPECT_TRUE(tool->shouldQuit());
    EXPECT_TRUE(tool->shouldStop());
    EXPECT_EQ(tool->makeEmbedded(), nullptr);
    EXPECT_EQ(tool->quickView([] {}), nullptr);
    EXPECT_EQ(type.embeddedPreview(), nullptr);
    EXPECT_EQ(type.quickPreview(), nullptr);
    EXPECT_TRUE(type.quickActions().isEmpty());
    EXPECT_TRUE(type.fileJobs({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}).isEmpty());
    // A tool with nothing to draw writes nothing and has failed at nothing.
    EXPECT_TRUE(type.snapshot(QStringLiteral("/nonexistent/folder")));
}

TEST(ToolContract, BareToolFailsEveryJobWithItsName)
{
    const ToolType type = ToolType::of<BareTool>();
    for (const QString& id : {QStringLiteral("jpg"), QString(), QStringLiteral("anything")}) {
        SCOPED_TRACE(id.toStdString());
        try {
            type.runFileJob(id, {QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
            FAIL() << "the default job must fail";
        } catch (const FileJobError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Bare Tool can't do that."));
            EXPECT_EQ(error.errorDescription(), std::optional<QString>(QStringLiteral("Bare Tool can't do that.")));
        }
    }
}

TEST(ToolContract, OpenWithFilesBehavesAsOpen)
{
    BareTool tool;
    tool.open({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    EXPECT_EQ(tool.opened, 1);
    tool.open();
    EXPECT_EQ(tool.opened, 2);
}

TEST(ToolContract, OwnJobsReplaceTheDefaults)
{
    const ToolType type = ToolType::of<JobTool>();
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))};
    ASSERT_EQ(type.fileJobs(files).size(), 1);
    EXPECT_EQ(type.runFileJob(QStringLiteral("go"), files), FileJobResult(QStringLiteral("go"), QStringLiteral("1"), files));
}

TEST(ToolContract, AJobIsNeverHandedAPipeOrADevice)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("Photo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("Zero.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString regular = dir.filePath(QStringLiteral("Plain.png"));
    QFile plain(regular);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString linked = dir.filePath(QStringLiteral("Linked.png"));
    ASSERT_TRUE(QFile::link(regular, linked));
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path); };

    const ToolType type = ToolType::of<JobTool>();
    const struct {
        const char* name;
        QList<QUrl> files;
        std::optional<QString> refusal;  // none: the tool's own job runs
    } cases[] = {
        {"a named pipe", {url(pipe)}, QStringLiteral("That isn't a regular file.")},
        {"a link to a device", {url(device)}, QStringLiteral("That isn't a regular file.")},
        {"a pipe among others", {url(regular), url(pipe)}, QStringLiteral("\u201CPhoto.jpg\u201D isn't a regular file.")},
        {"a regular file and a link to one", {url(regular), url(linked)}, std::nullopt},
        {"a folder", {QUrl::fromLocalFile(dir.path() + u'/')}, std::nullopt},
        {"a missing file (the tool says so itself)", {url(dir.filePath(QStringLiteral("gone.png")))}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const FileJobResult result = type.runFileJob(QStringLiteral("go"), c.files);
            EXPECT_FALSE(c.refusal.has_value()) << "ran on " << c.name;
            EXPECT_EQ(result.files, c.files);
        } catch (const FileJobError& error) {
            ASSERT_TRUE(c.refusal.has_value()) << error.message().toStdString();
            EXPECT_EQ(error.message(), *c.refusal);
        }
    }
}

TEST(ToolContract, GroupAndPermissionReadOnlyTheirExactWords)
{
    EXPECT_EQ(ToolGroups::from(QStringLiteral("Desktop")), ToolGroup::desk);
    EXPECT_EQ(ToolGroups::from(QStringLiteral("desktop")), std::nullopt);
    EXPECT_EQ(ToolGroups::from(QStringLiteral("Show and present")), ToolGroup::show);
    EXPECT_EQ(ToolGroups::from(QStringLiteral("Show  and present")), std::nullopt);
    for (ToolGroup group : ToolGroups::all())
        EXPECT_EQ(ToolGroups::from(ToolGroups::raw(group)), group);
    for (ToolPermission permission : ToolPermissions::all())
        EXPECT_EQ(ToolPermissions::from(ToolPermissions::raw(permission)), permission);
    EXPECT_EQ(ToolPermissions::from(QStringLiteral("screen recording")), std::nullopt);
}

TEST(ToolContract, TaglineTileRuleStopsAtSixtyCharacters)
{
    ToolInfo info;
    info.tagline = QString(60, u'x');
    EXPECT_TRUE(info.taglineFitsTile());
    info.tagline = QString(61, u'x');
    EXPECT_FALSE(info.taglineFitsTile());
    info.tagline.clear();
    EXPECT_FALSE(info.taglineFitsTile());
}
