#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace Loopra {

// The choices that shape an MP4: codec, aiming for a quality or a size limit,
// picture size, speed and sound. Stored as JSON under "mp4" in the tool's settings.
struct MP4Settings {
    enum class Codec { h264, hevc };
    enum class Mode { quality, fit };
    enum class Quality { small, good, best };
    enum class Resolution { automatic, original, p1080, p720, p480 };

    // The largest size limit taken, so the byte arithmetic stays far from overflowing.
    static constexpr qint64 kMaxFitMegabytes = 1'000'000;

    Codec codec = Codec::h264;
    Mode mode = Mode::quality;
    Quality quality = Quality::good;
    qint64 fitMegabytes = 10;  // megabytes of 1,000,000 bytes; fit mode only
    Resolution resolution = Resolution::automatic;
    double speed = 1.0;        // 0.5...3
    bool removeAudio = false;

    friend bool operator==(const MP4Settings&, const MP4Settings&) = default;

    static QList<Codec> allCodecs();
    static QList<Quality> allQualities();
    static QList<Resolution> allResolutions();

    // The stored strings, and back (exactly these strings, case and all).
    static QString raw(Codec value);
    static QString raw(Mode value);
    static QString raw(Quality value);
    static QString raw(Resolution value);
    static std::optional<Codec> codecFrom(const QString& raw);
    static std::optional<Mode> modeFrom(const QString& raw);
    static std::optional<Quality> qualityFrom(const QString& raw);
    static std::optional<Resolution> resolutionFrom(const QString& raw);

    // All seven keys.
    QJsonObject toJson() const;
    QByteArray encoded() const;
    // Tolerant reading of stored settings: unknown names and missing keys give
    // the defaults; a wrongly typed number or switch, or anything but an
    // object, gives none.
    static std::optional<MP4Settings> fromJson(const QJsonValue& value);
    static std::optional<MP4Settings> decode(const QByteArray& json);
};

} // namespace Loopra
