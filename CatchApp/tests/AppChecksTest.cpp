#include "CatchApp/SelfTest/AppChecks.h"

#include "ToolKit/SelfTest/SelfTestLog.h"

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
        parts.bundleChecks = [](ToolKit::SelfTestLog& log) { AppChecks::bundleChecks(log, QString()); };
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

TEST_F(AppChecksTest, InstalledTreeChecksItsResourcesHonestly)
{
    ToolKit::SelfTestLog log;
    const QStringList missing = capture([&] { AppChecks::bundleChecks(log, dir.path()); });
    EXPECT_EQ(log.failures(), 2);
    EXPECT_TRUE(missing.first().startsWith("INFO  "));

    QDir root(dir.path());
    root.mkpath("Themes");
    for (const char* face : {"chrome", "noir", "circuit"}) {
        root.mkpath(QString("Nookfolk/%1-square").arg(face));
        QFile body(root.filePath(QString("Nookfolk/%1-square/body.png").arg(face)));
        body.open(QIODevice::WriteOnly);
    }
    ToolKit::SelfTestLog present;
    capture([&] { AppChecks::bundleChecks(present, dir.path()); });
    EXPECT_EQ(present.failures(), 0);
}
