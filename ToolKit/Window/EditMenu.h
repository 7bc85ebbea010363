#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace Leafrin {

// The Edit menu's commands (Undo, Redo, Cut, Copy, Paste, Select All) go
// to the widget with the keyboard focus, as its own slots of those names.
// A command the focused widget has no slot for is disabled, so its key
// does nothing rather than call into a widget that cannot take it.
class EditCommands : public QObject {
    Q_OBJECT
public:
    // Fills the menu; the commands live as long as the menu.
    static EditCommands* fill(QMenu* menu);

    QList<QAction*> actions() const { return m_actions; }
    // Enables each command the focused widget can take.
    void follow();

private:
    explicit EditCommands(QMenu* menu);

    QList<QAction*> m_actions;
};

} // namespace Leafrin
