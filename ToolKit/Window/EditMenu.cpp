#include "ToolKit/Window/EditMenu.h"

#include "ToolKit/Window/EditCommand.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMetaMethod>

#include <optional>

namespace ToolKit {
namespace {

// The widget's own slot of that name, if it has one.
std::optional<QMetaMethod> slotOf(const QWidget* widget, const char* slot)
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

EditMenu* EditMenu::fill(QMenu* menu) { return new EditMenu(menu); }

bool EditMenu::takes(const QWidget* widget, const char* slot) { return slotOf(widget, slot).has_value(); }

void EditMenu::sendToFocus(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    if (const auto method = slotOf(focus, slot))
        method->invoke(focus);
}

EditMenu::EditMenu(QMenu* menu) : QObject(menu)
{
    for (const EditCommand& command : EditCommand::all()) {
        if (!command.title) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(command.title), command.keys);
        action->setData(QByteArray(command.slot));
        connect(action, &QAction::triggered, this, [slot = command.slot] { sendToFocus(slot); });
        m_actions.append(action);
    }
    connect(qApp, &QApplication::focusChanged, this, &EditMenu::follow);
    connect(menu, &QMenu::aboutToShow, this, &EditMenu::follow);
    follow();
}

void EditMenu::follow()
{
    QWidget* focus = QApplication::focusWidget();
    for (QAction* action : m_actions)
        action->setEnabled(takes(focus, action->data().toByteArray().constData()));
}

} // namespace ToolKit
