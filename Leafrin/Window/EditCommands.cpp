/*
 * Fills a menu with editing commands that act on whichever widget has the focus, found by slot
 * name at run time and not by widget type. The constructor builds the actions, keeps each slot
 * name as the action's data and listens for focus changes and for the menu opening; follow() then
 * enables the actions whose slot the focused widget has. Triggering an action looks the slot up
 * again, so it needs no remembered widget.
 */
#include "Leafrin/Window/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMetaMethod>

#include <optional>

namespace Leafrin {
namespace {

struct Command {
    const char* title;
    QKeySequence key;
    const char* slot;
};

// The focused widget's own slot of that name, if it has one.
std::optional<QMetaMethod> slotOf(QWidget* widget, const char* slot)
{
    if (!widget)
        return std::nullopt;
    // The meta-object stores whole signatures, so "undo" is looked up as "undo()"; inherited slots
    // count, overloads with arguments don't.
    const int index = widget->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(
        (QByteArray(slot) + "()").constData()));
    if (index < 0)
        return std::nullopt;
    return widget->metaObject()->method(index);
}

} // namespace

EditCommands* EditCommands::fill(QMenu* menu) { return new EditCommands(menu); }

EditCommands::EditCommands(QMenu* menu) : QObject(menu)
{
    const QList<Command> commands{
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
        {"Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
        {nullptr, {}, nullptr},
        {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
    };
    for (const Command& command : commands) {
        if (!command.title) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(command.title), command.key);
        action->setData(QByteArray(command.slot));
        // The captured pointer is to a string literal, so it outlives the local list.
        connect(action, &QAction::triggered, this, [slot = command.slot] {
            QWidget* focus = QApplication::focusWidget();
            if (const auto method = slotOf(focus, slot))
                method->invoke(focus);
        });
        m_actions.append(action);
    }
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::follow);
    connect(menu, &QMenu::aboutToShow, this, &EditCommands::follow);
    // Sets the first state by hand, as neither signal has fired yet.
    follow();
}

void EditCommands::follow()
{
    QWidget* focus = QApplication::focusWidget();
    for (QAction* action : m_actions)
        action->setEnabled(slotOf(focus, action->data().toByteArray().constData()).has_value());
}

} // namespace Leafrin
