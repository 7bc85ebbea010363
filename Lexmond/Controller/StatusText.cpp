#include "Lexmond/Controller/StatusText.h"

namespace Lexmond {

QString StatusText::make(const QString& shortcut, bool taken, bool hasAccess, const QString& shortcutsUnavailable)
{
    if (!hasAccess)
        return QStringLiteral("Needs screen capture");
    if (!shortcutsUnavailable.isEmpty())
        return shortcutsUnavailable;
    if (taken)
        return shortcut + QStringLiteral(" is taken");
    return QStringLiteral("Ready · ") + shortcut;
}

} // namespace Lexmond
