#include "Inkwen/Model/Thickness.h"

namespace Inkwen {

const QList<Thickness>& Thicknesses::all()
{
    static const QList<Thickness> list{Thickness::thin, Thickness::medium, Thickness::thick};
    return list;
}

QString Thicknesses::rawValue(Thickness thickness)
{
    switch (thickness) {
    case Thickness::thin: return QStringLiteral("thin");
    case Thickness::medium: return QStringLiteral("medium");
    case Thickness::thick: return QStringLiteral("thick");
    }
    return {};
}

std::optional<Thickness> Thicknesses::fromRawValue(const QString& raw)
{
    for (Thickness t : all())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

double Thicknesses::lineWidth(Thickness thickness)
{
    switch (thickness) {
    case Thickness::thin: return 2;
    case Thickness::medium: return 4;
    case Thickness::thick: return 7;
    }
    return 4;
}

double Thicknesses::highlighterWidth(Thickness thickness)
{
    switch (thickness) {
    case Thickness::thin: return 12;
    case Thickness::medium: return 18;
    case Thickness::thick: return 28;
    }
    return 18;
}

} // namespace Inkwen
