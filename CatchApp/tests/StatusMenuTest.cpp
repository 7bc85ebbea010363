#include "CatchApp/Shell/QuitSignals.h"
#include "CatchApp/Shell/StatusMenu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

using CatchApp::StatusMenu;

namespace {

QStringList titles(const QMenu& menu)
{
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return result;
}

} // namespace

TEST(StatusMenu, ItsWordsFollowTheSwitchAndThePause)
{
    const QDateTime now = QDateTime::fromString("2026-12-12T10:00:00Z", Qt::ISODate);
    struct Case {
        bool enabled;
        std::optional<QDateTime> pausedUntil;
        QString status;
        QString pauseItem;  // empty: none
    };
    const QList<Case> cases{
        {true, std::nullopt, "Ready at the notch", "Take an Hour Off"},
        {true, now.addSecs(3600), "Taking an hour off", "Come Back Now"},
        {false, std::nullopt, "Not catching files", ""},
        {false, now.addSecs(10), "Not catching files", "Come Back Now"},
        // An hour and a second after the pause began, it has run out by itself.
        {true, now.addSecs(-1), "Ready at the notch", "Take an Hour Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        StatusMenu::State state{c.enabled, c.pausedUntil, now, false, "Kesp", {}};
        QMenu menu;
        StatusMenu::fill(menu, state, {});
        QStringList expected{c.status, "---", "Catch Files at the Notch"};
        if (!c.pauseItem.isEmpty())
            expected << c.pauseItem;
        expected << "---" << "Settings…" << "How It Works" << "Email Support" << "---" << "Quit Kesp";
        EXPECT_EQ(titles(menu), expected);
        EXPECT_FALSE(menu.actions().first()->isEnabled());
        EXPECT_EQ(menu.actions().at(2)->isChecked(), c.enabled);
    }
}

TEST(StatusMenu, SaysWhyCatchingCannotWorkHere)
{
    StatusMenu::State state{true, std::nullopt, QDateTime::currentDateTimeUtc(), false, "Kesp",
                            "Catching files needs an X11 session."};
    QMenu menu;
    StatusMenu::fill(menu, state, {});
    const QStringList shown = titles(menu);
    EXPECT_EQ(shown.at(0), "Not catching files");
    EXPECT_EQ(shown.at(1), "Catching files needs an X11 session.");
    EXPECT_FALSE(menu.actions().at(1)->isEnabled());
}

TEST(StatusMenu, ItemsRunTheirActions)
{
    QStringList ran;
    StatusMenu::Actions actions;
    actions.toggleCatching = [&] { ran << "toggle"; };
    actions.pause = [&] { ran << "pause"; };
    actions.quit = [&] { ran << "quit"; };
    QMenu menu;
    StatusMenu::fill(menu, {true, std::nullopt, QDateTime::currentDateTimeUtc(), false, "Kesp", {}}, actions);
    for (QAction* action : menu.actions()) {
        if (action->text() == "Catch Files at the Notch" || action->text() == "Take an Hour Off" ||
            action->text() == "Quit Kesp")
            action->trigger();
    }
    EXPECT_EQ(ran, (QStringList{"toggle", "pause", "quit"}));
}

TEST(QuitSignals, OneSignalQuitsASecondSoonAfterForcesTheStop)
{
    CatchApp::QuitSignals quitSignals;
    QSignalSpy quit(&quitSignals, &CatchApp::QuitSignals::quitRequested);
    QSignalSpy forced(&quitSignals, &CatchApp::QuitSignals::forcedStopRequested);
    const auto waitFor = [](QSignalSpy& spy) {
        QElapsedTimer timer;
        timer.start();
        while (spy.isEmpty() && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !spy.isEmpty();
    };
    ::raise(SIGTERM);
    ASSERT_TRUE(waitFor(quit));
    EXPECT_TRUE(forced.isEmpty());
    ::raise(SIGHUP);
    ASSERT_TRUE(waitFor(forced));
    EXPECT_EQ(quit.size(), 1);
}
