#include "CatchApp/SelfTest/AppChecks.h"

#include "CatchApp/Desktop/DesktopFiles.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

using CatchApp::AppChecks;

namespace {

class PassingTool : public ToolKit::Tool {
public:
    static ToolKit::ToolInfo info()
    {
        ToolKit::ToolInfo info;
        info.id = "passing";
        info.name = "Passing Tool";
        return info;
    }
    static bool selfTest() { return true; }
    void start(bool) override {}
    void stop() override {}
    void open() override {}
};

class FailingTool : public PassingTool {
public:
    static ToolKit::ToolInfo info()
    {
        auto info = PassingTool::info();
        info.name = "Failing Tool";
        return info;
    }
    static bool selfTest() { return false; }
};

// Runs the checks with standard output caught in a file, and gives what was printed.
class AppChecksTest : public ::testing::Test {
protected:
    QStringList capture(const std::function<void()>& work)
    {
        std::fflush(stdout);
        const QString path = dir.filePath("out.txt");
        FILE* saved = stdout;
        FILE* file = std::fopen(path.toUtf8().constData(), "w");
        stdout = file;
        work();
        std::fflush(stdout);
        stdout = saved;
        std::fclose(file);
        QFile read(path);
        read.open(QIODevice::ReadOnly);
        return QString::fromUtf8(read.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    AppChecks::Parts passing()
    {
        AppChecks::Parts parts;
        parts.catchChecks = [] { return true; };
        parts.notchChecks = [] { return true; };
        parts.jobChecks = [](ToolKit::SelfTestLog& log) { log.check("a job check", true, "never shown"); };
        parts.bundleChecks = [](ToolKit::SelfTestLog& log) { AppChecks::bundleChecks(log, QString(), QString()); };
        parts.tools = {ToolKit::ToolType::of<PassingTool>()};
        return parts;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AppChecksTest, EverythingPassing)
{
    bool result = false;
    const QStringList lines = capture([&] { result = AppChecks::run(false, passing()); });
    EXPECT_TRUE(result);
    EXPECT_EQ(lines, (QStringList{"PASS  catch: the shared checks pass", "PASS  notch: its checks pass",
                                  "PASS  a job check",
                                  "INFO  Not run from the app, so its Info.plist and pictures aren't checked",
                                  "Everything passed"}));
}

TEST_F(AppChecksTest, OneFailureCountsOnceAndPrintsNoEmptyBrackets)
{
    auto parts = passing();
    parts.catchChecks = [] { return false; };
    bool result = true;
    const QStringList lines = capture([&] { result = AppChecks::run(false, parts); });
    EXPECT_FALSE(result);
    EXPECT_EQ(lines.first(), "FAIL  catch: the shared checks pass");
    EXPECT_EQ(lines.last(), "Failed: 1 check(s)");
}

TEST_F(AppChecksTest, ToolsRunOnlyWithAllEachAfterItsHeader)
{
    auto parts = passing();
    parts.tools = {ToolKit::ToolType::of<PassingTool>(), ToolKit::ToolType::of<FailingTool>()};
    const QStringList without = capture([&] { AppChecks::run(false, parts); });
    EXPECT_FALSE(without.join('\n').contains("---"));

    bool result = true;
    const QStringList with = capture([&] { result = AppChecks::run(true, parts); });
    EXPECT_FALSE(result);
    const qsizetype header = with.indexOf("--- Passing Tool");
    ASSERT_GE(header, 0);
    EXPECT_EQ(with.at(header + 1), "PASS  Passing Tool: its own self-test passes");
    EXPECT_EQ(with.at(header + 2), "--- Failing Tool");
    EXPECT_EQ(with.at(header + 3), "FAIL  Failing Tool: its own self-test passes");
    EXPECT_EQ(with.last(), "Failed: 1 check(s)");
}

TEST(SelfTestLog, DetailShowsOnlyOnAFailure)
{
    EXPECT_EQ(ToolKit::SelfTestLog::line("x", true, "d"), "PASS  x");
    EXPECT_EQ(ToolKit::SelfTestLog::line("x", false, ""), "FAIL  x");
    EXPECT_EQ(ToolKit::SelfTestLog::line("x", false, "d"), "FAIL  x  [d]");
}

// An installed tree as the package lays it out: <prefix>/bin/kesp, and under
// <prefix>/share the resources, the launcher entry, the metadata and the icons.
TEST_F(AppChecksTest, InstalledTreeChecksWhatThePackageInstalls)
{
    QDir prefix(dir.path());
    const QString resources = prefix.filePath("share/kesp");
    const QString program = prefix.filePath("bin/kesp");
    const QDir share(prefix.filePath("share"));
    const auto put = [](const QString& path, const QByteArray& bytes = {}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put(program);
    QDir().mkpath(resources);

    ToolKit::SelfTestLog empty;
    const QStringList lines = capture([&] { AppChecks::bundleChecks(empty, resources, program); });
    EXPECT_TRUE(lines.first().startsWith("INFO  "));
    EXPECT_EQ(empty.failures(), 5) << lines.join('\n').toStdString();

    QDir(resources).mkpath("Themes");
    for (const char* face : {"chrome", "noir", "circuit"})
        put(QDir(resources).filePath(QString("Nookfolk/%1-square/body.png").arg(face)));
    for (const int size : CatchApp::DesktopFiles::iconSizes())
        put(share.filePath(CatchApp::DesktopFiles::iconPath(size)));
    put(share.filePath(CatchApp::DesktopFiles::metainfoPath()));
    put(share.filePath(CatchApp::DesktopFiles::entryPath()), CatchApp::DesktopFiles::applicationEntry().text().toUtf8());
    ToolKit::SelfTestLog present;
    const QStringList passed = capture([&] { AppChecks::bundleChecks(present, resources, program); });
    EXPECT_EQ(present.failures(), 0) << passed.join('\n').toStdString();

    // An entry that starts another program, or shows another icon, fails its check.
    struct Case {
        const char* name;
        std::function<void(Platform::DesktopEntry&)> change;
    };
    const Case cases[] = {
        {"another program", [](Platform::DesktopEntry& entry) { entry.exec = "kesp-old"; }},
        {"an absolute path elsewhere", [](Platform::DesktopEntry& entry) { entry.exec = "/usr/bin/kesp --quiet"; }},
        {"another icon", [](Platform::DesktopEntry& entry) { entry.icon = "kesp"; }},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        Platform::DesktopEntry entry = CatchApp::DesktopFiles::applicationEntry();
        bad.change(entry);
        put(share.filePath(CatchApp::DesktopFiles::entryPath()), entry.text().toUtf8());
        ToolKit::SelfTestLog log;
        const QStringList out = capture([&] { AppChecks::bundleChecks(log, resources, program); });
        EXPECT_EQ(log.failures(), 1);
        EXPECT_TRUE(out.contains("FAIL  its launcher entry starts this program with its icon"));
    }
}
