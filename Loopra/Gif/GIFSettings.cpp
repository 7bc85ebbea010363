#include "Loopra/Gif/GIFSettings.h"

#include "Platform/Settings/RawTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

using Platform::RawTable;

namespace Loopra {

namespace {

struct GifQualityFacts {
    GIFSettings::Quality value;
    const char* raw;
    int colors;
};

constexpr GifQualityFacts kGifQualities[] = {
    {GIFSettings::Quality::small, "small", 96},
    {GIFSettings::Quality::good, "good", 255},
    {GIFSettings::Quality::best, "best", 255},
};
static_assert(RawTable::listsEveryCase(kGifQualities));

// A whole number as the settings store it: a JSON number without a fraction.
// Anything else present (text, a fraction, an absurd size) is the wrong kind.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

int toInt(qint64 value)
{
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp<qint64>(value, low, high));
}

bool present(const QJsonValue& value)
{
    return !value.isUndefined() && !value.isNull();
}

} // namespace

QList<GIFSettings::Quality> GIFSettings::allQualities() { return RawTable::values(kGifQualities); }

QString GIFSettings::text(Quality quality) { return RawTable::raw(kGifQualities, quality); }

std::optional<GIFSettings::Quality> GIFSettings::qualityNamed(const QString& text)
{
    return RawTable::from(kGifQualities, text);
}

int GIFSettings::colors(Quality quality) { return RawTable::entry(kGifQualities, quality).colors; }

QByteArray GIFSettings::toJson() const
{
    // Written by hand: QJsonObject would sort the keys, and the stored form
    // keeps them in the order the settings list them.
    QByteArray json("{\"fps\":");
    json += QByteArray::number(fps);
    json += ",\"width\":";
    json += QByteArray::number(width);
    json += ",\"speed\":";
    json += QByteArray::number(speed, 'g', QLocale::FloatingPointShortest);
    json += ",\"plays\":";
    json += QByteArray::number(plays);
    json += ",\"quality\":\"";
    json += text(quality).toUtf8();
    json += "\",\"dither\":";
    json += dither ? "true" : "false";
    json += '}';
    return json;
}

std::optional<GIFSettings> GIFSettings::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    GIFSettings settings;

    if (const QJsonValue value = object.value(QLatin1String("fps")); present(value)) {
        const auto number = wholeNumber(value);
        if (!number)
            return std::nullopt;
        settings.fps = toInt(std::clamp<qint64>(*number, 8, 30));
    }
    if (const QJsonValue value = object.value(QLatin1String("width")); present(value)) {
        const auto number = wholeNumber(value);
        if (!number)
            return std::nullopt;
        settings.width = toInt(std::max<qint64>(*number, 0));
    }
    if (const QJsonValue value = object.value(QLatin1String("speed")); present(value)) {
        if (!value.isDouble())
            return std::nullopt;
        settings.speed = std::clamp(value.toDouble(), 0.5, 3.0);
    }
    if (const QJsonValue value = object.value(QLatin1String("plays")); present(value)) {
        const auto number = wholeNumber(value);
        if (!number)
            return std::nullopt;
        settings.plays = toInt(std::max<qint64>(*number, 0));
    }
    if (const QJsonValue value = object.value(QLatin1String("quality")); present(value))
        settings.quality = qualityNamed(value.toString()).value_or(Quality::good);
    if (const QJsonValue value = object.value(QLatin1String("dither")); present(value)) {
        if (!value.isBool())
            return std::nullopt;
        settings.dither = value.toBool();
    }
    return settings;
}

} // namespace Loopra
