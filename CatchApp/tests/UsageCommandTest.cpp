#include "CatchApp/Shell/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct UsageRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// The program itself, with a home of the test's own. A line that wrongly
// starts the application keeps running: it is stopped and reported.
UsageRun runKesp(const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_RUNTIME_DIR", home + "/run");
    QDir(home).mkpath("run");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESP_BINARY), arguments);
    UsageRun run;
    run.finished = process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TEST(UsageCommand, HelpPrintsTheUsageAndLeaves)
{
    QTemporaryDir home;
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--quiet", "--help"},
                                         QStringList{"--selftest", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const UsageRun run = runKesp(arguments, home.path());
        ASSERT_TRUE(run.finished) << "the application started";
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.trimmed(), CatchApp::CommandLine::usage());
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

// An option nobody knows: the usage on the error stream, status 2, and not
// one of the modes runs (no self-test line, no picture, no application).
TEST(UsageCommand, AnUnknownOptionIsRefusedAndNothingRuns)
{
    QTemporaryDir home;
    const QString pictures = home.filePath("pictures");
    const QString icon = home.filePath("icon.png");
    struct Case {
        QStringList arguments;
        QString named;
    };
    const QList<Case> cases{
        {{"--bogus"}, "--bogus"},
        {{"-x", "--quiet"}, "-x"},
        {{"--SELFTEST"}, "--SELFTEST"},
        {{"--selftest", "--verbose"}, "--verbose"},
        {{"--snapshot", pictures, "--fast"}, "--fast"},
        {{"--icon", icon, "--size=64"}, "--size=64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const UsageRun run = runKesp(c.arguments, home.path());
        ASSERT_TRUE(run.finished) << "the application started";
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith("kesp: unknown option " + c.named + "\n")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(CatchApp::CommandLine::usage())) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pictures));
        EXPECT_FALSE(QFileInfo::exists(icon));
    }
}

// A last option without its value is passed over and the later tests run:
// "--snapshot" with no folder leaves the icon mode to draw.
TEST(UsageCommand, AnOptionWithoutItsValueIsPassedOver)
{
    QTemporaryDir home;
    const QString icon = home.filePath("icon.png");
    const UsageRun run = runKesp({"--icon", icon, "--snapshot"}, home.path());
    ASSERT_TRUE(run.finished) << "the application started";
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(icon));
}
