#include "Inkwen/Export/SaveError.h"

namespace Inkwen {

QString SaveError::message() const
{
    switch (kind) {
    case Kind::couldNotWrite: return QStringLiteral("Couldn't save: ") + description;
    case Kind::wouldReplaceOriginal:
        return QStringLiteral("That is the original. Choose another name to keep it as it was.");
    case Kind::couldNotEncode: return QStringLiteral("Couldn't create the picture.");
    }
    return {};
}

} // namespace Inkwen
