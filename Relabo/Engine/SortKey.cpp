#include "Relabo/Engine/SortKey.h"

namespace Relabo {

QList<SortKey> SortKeys::all()
{
    return {SortKey::name, SortKey::created, SortKey::modified, SortKey::size, SortKey::manual};
}

QString SortKeys::raw(SortKey key)
{
    switch (key) {
    case SortKey::name:
        return QStringLiteral("name");
    case SortKey::created:
        return QStringLiteral("created");
    case SortKey::modified:
        return QStringLiteral("modified");
    case SortKey::size:
        return QStringLiteral("size");
    case SortKey::manual:
        return QStringLiteral("manual");
    }
    return {};
}

std::optional<SortKey> SortKeys::from(const QString& raw)
{
    for (const SortKey key : all()) {
        if (SortKeys::raw(key) == raw)
            return key;
    }
    return std::nullopt;
}

} // namespace Relabo
