#include "CatchApp/Shell/StatusMenu.h"

#include <QKeySequence>
#include <QMenu>

namespace CatchApp {
namespace {

QAction* addItem(QMenu& menu, const QString& title, const std::function<void()>& action,
                 const QKeySequence& key = QKeySequence())
{
    QAction* item = menu.addAction(title);
    item->setShortcut(key);
    if (action)
        QObject::connect(item, &QAction::triggered, item, [action] { action(); });
    return item;
}

} // namespace

QString StatusMenu::State::statusLine() const
{
    if (!enabled || !unavailableReason.isEmpty())
        return QStringLiteral("Not catching files");
    return paused() ? QStringLiteral("Taking an hour off") : QStringLiteral("Ready at the notch");
}

std::optional<QString> StatusMenu::State::pauseItem() const
{
    if (paused())
        return QStringLiteral("Come Back Now");
    if (enabled)
        return QStringLiteral("Take an Hour Off");
    return std::nullopt;
}

void StatusMenu::fill(QMenu& menu, const State& state, const Actions& actions)
{
    menu.clear();
    QAction* status = menu.addAction(state.statusLine());
    status->setEnabled(false);
    if (!state.unavailableReason.isEmpty()) {
        QAction* why = menu.addAction(state.unavailableReason);
        why->setEnabled(false);
    }
    menu.addSeparator();

    QAction* catching = addItem(menu, QStringLiteral("Catch Files at the Notch"), actions.toggleCatching);
    catching->setCheckable(true);
    catching->setChecked(state.enabled);
    if (const auto pauseTitle = state.pauseItem())
        addItem(menu, *pauseTitle, state.paused() ? actions.resume : actions.pause);
    menu.addSeparator();

    addItem(menu, QStringLiteral("Settings…"), actions.openSettings, QKeySequence(QStringLiteral("Ctrl+,")));
    addItem(menu, QStringLiteral("How It Works"), actions.openWelcome);
    addItem(menu, QStringLiteral("Email Support"), actions.emailSupport);
    menu.addSeparator();
    addItem(menu, QStringLiteral("Quit ") + state.appName, actions.quit, QKeySequence(QStringLiteral("Ctrl+Q")));
}

} // namespace CatchApp
