#include "CatchApp/Shell/AppDelegate.h"

#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/Files/PartialFile.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using CatchApp::AppDelegate;

// The tray's actions change the catcher's stored settings; the pause is kept
// under "catch.pausedUntil" and runs out by itself.
TEST(AppDelegate, PauseAndSwitchAreStoredInTheStandardSettings)
{
    const auto settings = ToolKit::ToolStore::standard();
    settings->removeObject("catch.pausedUntil");
    settings->removeObject("catch.enabled");
    AppDelegate app(CatchApp::CommandLine::parse({"--quiet"}));

    EXPECT_EQ(app.statusState().statusLine(), "Ready at the notch");
    app.pause();
    const QDateTime until = settings->object("catch.pausedUntil").toDateTime();
    ASSERT_TRUE(until.isValid());
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(until), 3600, 5);
    EXPECT_EQ(app.statusState().statusLine(), "Taking an hour off");
    EXPECT_EQ(app.statusState().pauseItem(), std::optional<QString>("Come Back Now"));

    app.resume();
    EXPECT_FALSE(settings->object("catch.pausedUntil").isValid());
    app.toggleCatching();
    EXPECT_FALSE(settings->boolean("catch.enabled"));
    EXPECT_EQ(app.statusState().statusLine(), "Not catching files");
    app.toggleCatching();
    EXPECT_TRUE(settings->boolean("catch.enabled"));
}

// A quit in the middle of a job (SIGTERM comes in as one) takes the job's
// hidden partial away at once, which tells the job to stop.
TEST(AppDelegate, QuittingRemovesThePartialsOfJobsUnderWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".holdra-00112233-4455-6677-8899-aabbccddeeff.zip"));
    Platform::PartialFile partial(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a zip");
    file.close();

    AppDelegate app(CatchApp::CommandLine::parse({"--quiet"}));
    app.quit();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(partial.withdrawn());
    // No question starts any more in this process.
    EXPECT_TRUE(ToolKit::ToolHost::shared().isQuitting);

    // The entry point's event loop would return now. The tests after this one
    // need a process that is not quitting: a loop turned and left here ends
    // the quit the way that one would.
    ToolKit::ToolHost::shared().isQuitting = false;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}
