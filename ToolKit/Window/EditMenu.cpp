#include "Leafrin/Window/EditCommands.h"

#include "ToolKit/Window/EditCommand.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMetaMethod>

#include <optional>

namespace Leafrin {
namespace {

// The focused widget's own slot of that name, if it has one.
std::optional<QMetaMethod> slotOf(QWidget* widget, const char* slot)
{
    if (!widget)
        return std::nullopt;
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
    for (const ToolKit::EditCommand& command : ToolKit::EditCommand::all()) {
        if (!command.title) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(command.title), command.keys);
        action->setData(QByteArray(command.slot));
        connect(action, &QAction::triggered, this, [slot = command.slot] {
            QWidget* focus = QApplication::focusWidget();
            if (const auto method = slotOf(focus, slot))
                method->invoke(focus);
        });
        m_actions.append(action);
    }
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::follow);
    connect(menu, &QMenu::aboutToShow, this, &EditCommands::follow);
    follow();
}

void EditCommands::follow()
{
    QWidget* focus = QApplication::focusWidget();
    for (QAction* action : m_actions)
        action->setEnabled(slotOf(focus, action->data().toByteArray().constData()).has_value());
}

} // namespace Leafrin
