#include "ToolKit/SelfTest/MenuChecks.h"

#include <QAction>
#include <QKeySequence>

namespace ToolKit {

bool MenuChecks::quitsApp(const QAction& item)
{
    if (item.menuRole() == QAction::QuitRole)
        return true;
    // The platform's quit keys, and Ctrl+Q, which every Linux desktop uses
    // even where the platform names none.
    QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    quit.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (const QKeySequence& key : item.shortcuts()) {
        if (!key.isEmpty() && quit.contains(key))
            return true;
    }
    return false;
}

} // namespace ToolKit
