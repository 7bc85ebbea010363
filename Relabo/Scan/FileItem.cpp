#include "Relabo/Scan/FileItem.h"

namespace Relabo {

QString FileItem::path() const
{
    if (directory.endsWith(QLatin1Char('/')))
        return directory + name;
    return directory + QLatin1Char('/') + name;
}

} // namespace Relabo
