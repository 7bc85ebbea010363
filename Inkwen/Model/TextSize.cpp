#include "Inkwen/Model/TextSize.h"

namespace Inkwen {

const QList<TextSize>& TextSizes::all()
{
    static const QList<TextSize> list{TextSize::small, TextSize::medium, TextSize::large};
    return list;
}

QString TextSizes::rawValue(TextSize size)
{
    switch (size) {
    case TextSize::small: return QStringLiteral("small");
    case TextSize::medium: return QStringLiteral("medium");
    case TextSize::large: return QStringLiteral("large");
    }
    return {};
}

std::optional<TextSize> TextSizes::fromRawValue(const QString& raw)
{
    for (TextSize s : all())
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

double TextSizes::fontSize(TextSize size)
{
    switch (size) {
    case TextSize::small: return 14;
    case TextSize::medium: return 20;
    case TextSize::large: return 30;
    }
    return 20;
}

double TextSizes::stepRadius(TextSize size)
{
    switch (size) {
    case TextSize::small: return 11;
    case TextSize::medium: return 15;
    case TextSize::large: return 21;
    }
    return 15;
}

} // namespace Inkwen
