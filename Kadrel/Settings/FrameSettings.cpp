/*
 * Converts the frame settings to and from JSON and keeps them within range. Reading starts from
 * the defaults, replaces what the data supplies in the right type, and ends with clamp(), so
 * damaged or partial data still gives usable settings. The key names in decoded() and encoded()
 * must match, or a field silently returns to its default.
 */
#include "Kadrel/Settings/FrameSettings.h"

#include "Kadrel/Engine/GradientPreset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace Kadrel {
namespace {

// Like the two readers below, leaves the field as it was when the key is missing or holds another
// type.
void readText(const QJsonObject& object, const char* key, QString& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
}

void readNumber(const QJsonObject& object, const char* key, double& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A number written as text, such as "0.2" in quotes, is not a JSON number and is ignored.
    if (value.isDouble())
        field = value.toDouble();
}

void readBool(const QJsonObject& object, const char* key, bool& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        field = value.toBool();
}

// Limits a value to the range from 0 to the maximum. NaN and infinity have no nearest limit and
// take the fallback. With a maximum of 0.25, 0.4 becomes 0.25 and -1 becomes 0.
void clampNumber(double& value, double fallback, double maximum)
{
    if (!std::isfinite(value))
        value = fallback;
    else if (value <= 0)
        value = 0;
    else if (value > maximum)
        value = maximum;
}

} // namespace

FrameSettings FrameSettings::decoded(const QByteArray& data)
{
    FrameSettings settings;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Unreadable JSON gives an empty document, which is not an object either, so both cases return
    // the defaults.
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();

    // A name that matches no kind keeps the default already in place.
    if (const QJsonValue kind = object.value(QLatin1String("backgroundKind")); kind.isString())
        settings.backgroundKind = BackgroundKinds::fromRaw(kind.toString()).value_or(settings.backgroundKind);
    readText(object, "gradientID", settings.gradientID);
    readText(object, "solidHex", settings.solidHex);
    readNumber(object, "padding", settings.padding);
    readNumber(object, "cornerRadius", settings.cornerRadius);
    readNumber(object, "inset", settings.inset);
    readNumber(object, "border", settings.border);
    readBool(object, "borderDark", settings.borderDark);
    readNumber(object, "shadow", settings.shadow);
    if (const QJsonValue aspect = object.value(QLatin1String("aspect")); aspect.isString())
        settings.aspect = AspectChoices::fromRaw(aspect.toString()).value_or(settings.aspect);
    readBool(object, "chrome", settings.chrome);

    // Comes last, because the readers accept any number and any gradient id.
    settings.clamp();
    return settings;
}

std::optional<QByteArray> FrameSettings::encoded() const
{
    // JSON has no way to write NaN or infinity, so nothing is encoded rather than a value that
    // could not be read back.
    for (double number : {padding, cornerRadius, inset, border, shadow})
        if (!std::isfinite(number))
            return std::nullopt;
    QJsonObject object;
    object.insert(QStringLiteral("backgroundKind"), BackgroundKinds::raw(backgroundKind));
    object.insert(QStringLiteral("gradientID"), gradientID);
    object.insert(QStringLiteral("solidHex"), solidHex);
    object.insert(QStringLiteral("padding"), padding);
    object.insert(QStringLiteral("cornerRadius"), cornerRadius);
    object.insert(QStringLiteral("inset"), inset);
    object.insert(QStringLiteral("border"), border);
    object.insert(QStringLiteral("borderDark"), borderDark);
    object.insert(QStringLiteral("shadow"), shadow);
    object.insert(QStringLiteral("aspect"), AspectChoices::raw(aspect));
    object.insert(QStringLiteral("chrome"), chrome);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void FrameSettings::clamp()
{
    const FrameSettings defaults;
    clampNumber(padding, defaults.padding, 0.25);
    clampNumber(cornerRadius, defaults.cornerRadius, 40);
    clampNumber(inset, defaults.inset, 40);
    clampNumber(border, defaults.border, 8);
    clampNumber(shadow, defaults.shadow, 1);
    // An id that names no preset, perhaps from an edited file, is replaced by the default one.
    if (!GradientPreset::exists(gradientID))
        gradientID = defaults.gradientID;
}

} // namespace Kadrel
