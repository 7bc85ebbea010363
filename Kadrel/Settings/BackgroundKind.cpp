#include "Kadrel/Settings/BackgroundKind.h"

namespace Kadrel {

const QList<BackgroundKind>& BackgroundKinds::all()
{
    static const QList<BackgroundKind> kinds = {BackgroundKind::gradient, BackgroundKind::solid, BackgroundKind::blur,
                                                BackgroundKind::none};
    return kinds;
}

QString BackgroundKinds::raw(BackgroundKind kind)
{
    switch (kind) {
    case BackgroundKind::gradient: return QStringLiteral("gradient");
    case BackgroundKind::solid: return QStringLiteral("solid");
    case BackgroundKind::blur: return QStringLiteral("blur");
    case BackgroundKind::none: return QStringLiteral("none");
    }
    return {};
}

std::optional<BackgroundKind> BackgroundKinds::fromRaw(const QString& raw)
{
    for (BackgroundKind kind : all())
        if (BackgroundKinds::raw(kind) == raw)
            return kind;
    return std::nullopt;
}

} // namespace Kadrel
