#include "ToolKit/Window/MenuText.h"

namespace ToolKit {

QString MenuText::literal(const QString& text)
{
    QString shown = text;
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace ToolKit
