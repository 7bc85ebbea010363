#include "Loopra/Video/MP4Settings.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace Loopra {
namespace {

template <typename Enum, size_t N>
std::optional<Enum> lookUp(const QString& raw, const std::pair<Enum, const char*> (&table)[N])
{
    for (const auto& [value, name] : table) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

template <typename Enum, size_t N>
QString nameOf(Enum value, const std::pair<Enum, const char*> (&table)[N])
{
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return QString::fromLatin1(name);
    }
    return {};
}

using S = MP4Settings;
const std::pair<S::Codec, const char*> kCodecs[] = {{S::Codec::h264, "h264"}, {S::Codec::hevc, "hevc"}};
const std::pair<S::Mode, const char*> kModes[] = {{S::Mode::quality, "quality"}, {S::Mode::fit, "fit"}};
const std::pair<S::Quality, const char*> kQualities[] = {
    {S::Quality::small, "small"}, {S::Quality::good, "good"}, {S::Quality::best, "best"}};
const std::pair<S::Resolution, const char*> kResolutions[] = {{S::Resolution::automatic, "automatic"},
                                                              {S::Resolution::original, "original"},
                                                              {S::Resolution::p1080, "p1080"},
                                                              {S::Resolution::p720, "p720"},
                                                              {S::Resolution::p480, "p480"}};

bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// A name that names no case gives the default; so does a value of another type.
template <typename Enum>
Enum named(const QJsonValue& value, std::optional<Enum> (*from)(const QString&), Enum fallback)
{
    if (!value.isString())
        return fallback;
    return from(value.toString()).value_or(fallback);
}

} // namespace

QString MP4Settings::raw(Codec value) { return nameOf(value, kCodecs); }
QString MP4Settings::raw(Mode value) { return nameOf(value, kModes); }
QString MP4Settings::raw(Quality value) { return nameOf(value, kQualities); }
QString MP4Settings::raw(Resolution value) { return nameOf(value, kResolutions); }
std::optional<MP4Settings::Codec> MP4Settings::codecFrom(const QString& raw) { return lookUp(raw, kCodecs); }
std::optional<MP4Settings::Mode> MP4Settings::modeFrom(const QString& raw) { return lookUp(raw, kModes); }
std::optional<MP4Settings::Quality> MP4Settings::qualityFrom(const QString& raw) { return lookUp(raw, kQualities); }
std::optional<MP4Settings::Resolution> MP4Settings::resolutionFrom(const QString& raw)
{
    return lookUp(raw, kResolutions);
}

QJsonObject MP4Settings::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("codec"), raw(codec));
    object.insert(QStringLiteral("mode"), raw(mode));
    object.insert(QStringLiteral("quality"), raw(quality));
    object.insert(QStringLiteral("fitMegabytes"), fitMegabytes);
    object.insert(QStringLiteral("resolution"), raw(resolution));
    object.insert(QStringLiteral("speed"), speed);
    object.insert(QStringLiteral("removeAudio"), removeAudio);
    return object;
}

QByteArray MP4Settings::encoded() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Compact); }

std::optional<MP4Settings> MP4Settings::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    MP4Settings settings;
    settings.codec = named(object.value(QStringLiteral("codec")), &codecFrom, settings.codec);
    settings.mode = named(object.value(QStringLiteral("mode")), &modeFrom, settings.mode);
    settings.quality = named(object.value(QStringLiteral("quality")), &qualityFrom, settings.quality);
    settings.resolution = named(object.value(QStringLiteral("resolution")), &resolutionFrom, settings.resolution);

    const QJsonValue megabytes = object.value(QStringLiteral("fitMegabytes"));
    if (!absent(megabytes)) {
        if (!megabytes.isDouble())
            return std::nullopt;
        const double number = megabytes.toDouble();
        // Whole numbers only, as a stored integer must be; absurd limits are held
        // at the largest one taken.
        if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.2e18)
            return std::nullopt;
        settings.fitMegabytes = std::clamp<qint64>(static_cast<qint64>(number), 1, kMaxFitMegabytes);
    }
    const QJsonValue speed = object.value(QStringLiteral("speed"));
    if (!absent(speed)) {
        if (!speed.isDouble() || !std::isfinite(speed.toDouble()))
            return std::nullopt;
        settings.speed = std::clamp(speed.toDouble(), 0.5, 3.0);
    }
    const QJsonValue removeAudio = object.value(QStringLiteral("removeAudio"));
    if (!absent(removeAudio)) {
        if (!removeAudio.isBool())
            return std::nullopt;
        settings.removeAudio = removeAudio.toBool();
    }
    return settings;
}

std::optional<MP4Settings> MP4Settings::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

} // namespace Loopra
