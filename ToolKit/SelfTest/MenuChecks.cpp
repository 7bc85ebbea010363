#include "ToolKit/SelfTest/MenuChecks.h"

#include <QAction>
#include <QKeySequence>

namespace ToolKit {

bool MenuChecks::quitsApp(const QAction& item)
{
    if (item.menuRole() == QAction::QuitRole)
        return true;
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    for (const QKeySequence& key : item.shortcuts()) {
        if (!key.isEmpty() && quit.contains(key))
            return true;
    }
    return false;
}

} // namespace ToolKit
