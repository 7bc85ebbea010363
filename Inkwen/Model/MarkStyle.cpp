/*
 * Supplies the starting style for a kind and converts styles to and from JSON, with enums written
 * as their raw names so that the numeric order of their cases does not matter.
 */
#include "Inkwen/Model/MarkStyle.h"

namespace Inkwen {

MarkStyle MarkStyle::standard(MarkKind kind)
{
    MarkStyle style;
    if (kind == MarkKind::highlighter)
        style.color = MarkColor::yellow;
    return style;
}

QJsonObject MarkStyle::toJson() const
{
    return QJsonObject{{QStringLiteral("color"), MarkColors::rawValue(color)},
                       {QStringLiteral("thickness"), Thicknesses::rawValue(thickness)},
                       {QStringLiteral("filled"), filled},
                       {QStringLiteral("textSize"), TextSizes::rawValue(textSize)},
                       {QStringLiteral("backing"), backing}};
}

MarkStyle MarkStyle::fromJson(const QJsonValue& value)
{
    // The fallback is the plain red style even for a highlighter, because the kind is not known
    // here.
    MarkStyle style;
    if (!value.isObject())
        return style;
    const QJsonObject object = value.toObject();
    const auto text = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
    if (const auto c = MarkColors::fromRawValue(text("color")))
        style.color = *c;
    if (const auto t = Thicknesses::fromRawValue(text("thickness")))
        style.thickness = *t;
    // Only a real JSON boolean counts: {"color": "blue", "filled": 1} gives a blue style with
    // filled still false.
    if (const QJsonValue f = object.value(QStringLiteral("filled")); f.isBool())
        style.filled = f.toBool();
    if (const auto s = TextSizes::fromRawValue(text("textSize")))
        style.textSize = *s;
    if (const QJsonValue b = object.value(QStringLiteral("backing")); b.isBool())
        style.backing = b.toBool();
    return style;
}

} // namespace Inkwen
