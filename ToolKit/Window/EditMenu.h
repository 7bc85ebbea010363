#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace ToolKit {

// The Edit menu's commands (Undo, Redo, Cut, Copy, Paste, Select All) go
// to the widget with the keyboard focus, as its own slots of those names.
// A command the focused widget has no slot for is disabled, so its key
// does nothing rather than call into a widget that cannot take it.
class EditMenu : public QObject {
    Q_OBJECT
public:
    // Fills the menu; the commands live as long as the menu.
    static EditMenu* fill(QMenu* menu);

    // Whether the widget has its own slot of this name (without arguments).
    static bool takes(const QWidget* widget, const char* slot);
    // Calls that slot of the focused widget, when it has one.
    static void sendToFocus(const char* slot);

    QList<QAction*> actions() const { return m_actions; }
    // Enables each command the focused widget can take.
    void follow();

private:
    explicit EditMenu(QMenu* menu);

    QList<QAction*> m_actions;
};

} // namespace ToolKit
