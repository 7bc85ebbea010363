#include "Leafrin/Signatures/InkColor.h"

namespace Leafrin {

QList<InkColor> InkColors::all() { return {InkColor::black, InkColor::blue}; }

QString InkColors::raw(InkColor ink)
{
    return ink == InkColor::blue ? QStringLiteral("blue") : QStringLiteral("black");
}

std::optional<InkColor> InkColors::from(const QString& raw)
{
    for (const InkColor ink : all())
        if (InkColors::raw(ink) == raw)
            return ink;
    return std::nullopt;
}

QColor InkColors::color(InkColor ink)
{
    return ink == InkColor::blue ? QColor::fromRgbF(0.07f, 0.18f, 0.58f) : QColor::fromRgbF(0.07f, 0.07f, 0.10f);
}

} // namespace Leafrin
