// The catcher's settings and its start and stop.
#include "CatcherFixture.h"

using namespace Catch;

namespace {

class CatcherLifecycle : public CatcherFixture {};

} // namespace

TEST_F(CatcherLifecycle, AnEmptyStoreReadsAsEverythingOn)
{
    EXPECT_TRUE(catcher->enabled());
    EXPECT_TRUE(catcher->softFocus());
    EXPECT_TRUE(catcher->mutedApps().isEmpty());
    EXPECT_EQ(catcher->pausedUntil(), std::nullopt);
}

TEST_F(CatcherLifecycle, OnlyAStoredBooleanTurnsASettingOff)
{
    const QList<std::pair<QVariant, bool>> cases{
        {QVariant(false), false}, {QVariant(true), true}, {QVariant(QStringLiteral("NO")), true},
        {QVariant(0), true},      {QVariant(), true},
    };
    for (const auto& [stored, on] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        defaults->set(stored, QStringLiteral("catch.enabled"));
        defaults->set(stored, QStringLiteral("notch.softFocus"));
        EXPECT_EQ(catcher->enabled(), on);
        EXPECT_EQ(catcher->softFocus(), on);
    }
}

TEST_F(CatcherLifecycle, MutedApplicationsAreKeptOnceEachAndSorted)
{
    catcher->setMutedApps({QStringLiteral("org.b"), QStringLiteral("org.a"), QStringLiteral("org.b")});
    EXPECT_EQ(defaults->object(QStringLiteral("catch.muted")).toStringList(),
              (QStringList{QStringLiteral("org.a"), QStringLiteral("org.b")}));
    EXPECT_TRUE(NotchCatcher::isMuted(QStringLiteral("org.a"), catcher->mutedApps()));
    EXPECT_FALSE(NotchCatcher::isMuted(QStringLiteral("org"), catcher->mutedApps()));
}

TEST_F(CatcherLifecycle, APauseIsADateAndNoneRemovesIt)
{
    const QDateTime until = scheduler->clock().now().addSecs(60);
    catcher->setPausedUntil(until);
    EXPECT_EQ(catcher->pausedUntil(), until);
    catcher->setPausedUntil(std::nullopt);
    EXPECT_FALSE(defaults->values.contains(QStringLiteral("catch.pausedUntil")));
    defaults->set(QStringLiteral("tomorrow"), QStringLiteral("catch.pausedUntil"));
    EXPECT_EQ(catcher->pausedUntil(), std::nullopt);
}

TEST_F(CatcherLifecycle, StartingInstallsBothMonitorsOnce)
{
    EXPECT_EQ(catcher->monitors(), 2);
    catcher->start();
    EXPECT_EQ(global->installs(), 1);
    EXPECT_EQ(local->installs(), 1);
    catcher->stop();
    EXPECT_FALSE(global->isInstalled());
    EXPECT_FALSE(local->isInstalled());
    catcher->start();
    EXPECT_EQ(global->installs(), 2);
    EXPECT_EQ(catcher->monitors(), 2);
}

TEST_F(CatcherLifecycle, CatchingOffInstallsNothing)
{
    defaults->set(false, QStringLiteral("catch.enabled"));
    makeCatcher();
    EXPECT_EQ(catcher->monitors(), 0);
    EXPECT_FALSE(global->isInstalled());
    catcher->setEnabled(true);
    EXPECT_EQ(catcher->monitors(), 2);
}

TEST_F(CatcherLifecycle, ADesktopThatCannotBeWatchedLeavesCatchingOffAndSaysWhy)
{
    const QString reason = QStringLiteral("Catching files needs an X11 session.");
    global->refuse(reason);
    makeCatcher();
    EXPECT_EQ(catcher->monitors(), 0);
    EXPECT_FALSE(local->isInstalled());
    EXPECT_EQ(catcher->unavailableReason(), reason);
}

TEST_F(CatcherLifecycle, AMonitorTheDesktopRefusesIsSimplyMissing)
{
    local->refuse(QStringLiteral("no"));
    makeCatcher();
    EXPECT_EQ(catcher->monitors(), 1);
    EXPECT_TRUE(catcher->unavailableReason().isEmpty());
    startDrag({photo()});
    EXPECT_EQ(catcher->session(), 1);
}

TEST_F(CatcherLifecycle, TurningCatchingOffWhileTheDoneFaceShowsCollapsesIt)
{
    openIsland({photo()});
    ASSERT_TRUE(catcher->drop(*board, tileCentre(tileOf("copy"))));
    settle();
    advance(1.2);
    ASSERT_EQ(catcher->model().phase(), Phase::done);
    catcher->setEnabled(false);
    EXPECT_EQ(catcher->monitors(), 0);
    EXPECT_EQ(catcher->model().phase(), Phase::idle);
    EXPECT_EQ(defaults->object(QStringLiteral("catch.enabled")), QVariant(false));
}

TEST_F(CatcherLifecycle, SoftFocusOffLeavesTheSoftFocusHidden)
{
    catcher->setSoftFocus(false);
    openIsland({photo()});
    ASSERT_NE(catcher->focus(), nullptr);
    EXPECT_FALSE(catcher->focus()->isVisible());

    catcher->setSoftFocus(true);
    makeCatcher();
    openIsland({photo()});
    EXPECT_TRUE(catcher->focus()->isVisible());
    EXPECT_EQ(catcher->focus()->targetOpacity(), 1.0);
    release();
    advance(0.4);
    EXPECT_EQ(catcher->focus()->targetOpacity(), 0.0);
}

TEST_F(CatcherLifecycle, TheModelsActionsDoNothingOnceTheCatcherIsGone)
{
    NotchModel& model = catcher->model();
    Q_UNUSED(model);
    auto undo = catcher->model().undo;
    auto mute = catcher->model().mute;
    catcher.reset();
    undo();
    mute();
    EXPECT_TRUE(defaults->values.isEmpty());
}
