#include "Loopra/Video/MP4Settings.h"

#include "Platform/Settings/RawTable.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

using Platform::RawTable;

namespace Loopra {
namespace {

using S = MP4Settings;
constexpr RawTable::Entry<S::Codec> kCodecs[] = {{S::Codec::h264, "h264"}, {S::Codec::hevc, "hevc"}};
static_assert(RawTable::listsEveryCase(kCodecs));
constexpr RawTable::Entry<S::Mode> kModes[] = {{S::Mode::quality, "quality"}, {S::Mode::fit, "fit"}};
static_assert(RawTable::listsEveryCase(kModes));
constexpr RawTable::Entry<S::Quality> kQualities[] = {
    {S::Quality::small, "small"}, {S::Quality::good, "good"}, {S::Quality::best, "best"}};
static_assert(RawTable::listsEveryCase(kQualities));
constexpr RawTable::Entry<S::Resolution> kResolutions[] = {{S::Resolution::automatic, "automatic"},
                                                           {S::Resolution::original, "original"},
                                                           {S::Resolution::p1080, "p1080"},
                                                           {S::Resolution::p720, "p720"},
                                                           {S::Resolution::p480, "p480"}};
static_assert(RawTable::listsEveryCase(kResolutions));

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

QList<MP4Settings::Codec> MP4Settings::allCodecs() { return RawTable::values(kCodecs); }
QList<MP4Settings::Quality> MP4Settings::allQualities() { return RawTable::values(kQualities); }
QList<MP4Settings::Resolution> MP4Settings::allResolutions() { return RawTable::values(kResolutions); }
QString MP4Settings::raw(Codec value) { return RawTable::raw(kCodecs, value); }
QString MP4Settings::raw(Mode value) { return RawTable::raw(kModes, value); }
QString MP4Settings::raw(Quality value) { return RawTable::raw(kQualities, value); }
QString MP4Settings::raw(Resolution value) { return RawTable::raw(kResolutions, value); }
std::optional<MP4Settings::Codec> MP4Settings::codecFrom(const QString& raw) { return RawTable::from(kCodecs, raw); }
std::optional<MP4Settings::Mode> MP4Settings::modeFrom(const QString& raw) { return RawTable::from(kModes, raw); }
std::optional<MP4Settings::Quality> MP4Settings::qualityFrom(const QString& raw)
{
    return RawTable::from(kQualities, raw);
}
std::optional<MP4Settings::Resolution> MP4Settings::resolutionFrom(const QString& raw)
{
    return RawTable::from(kResolutions, raw);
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
