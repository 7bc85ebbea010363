#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Loopra {

// The user's choices for a GIF. The editor keeps them as JSON under "gif" in
// the tool's defaults suite; the export and the size estimate read them.
struct GIFSettings {
    enum class Quality { small, good, best };

    int fps = 15;          // 8 ... 30
    int width = 640;       // 0 means the crop's own width
    double speed = 1.0;    // 0.5 ... 3
    int plays = 0;         // 0 plays for ever
    Quality quality = Quality::good;
    bool dither = true;

    static QList<Quality> allQualities();
    static QString text(Quality quality);
    static std::optional<Quality> qualityNamed(const QString& text);
    // Palette size of a quality: 96 for small, 255 otherwise (one index stays
    // free for the encoder's transparent colour).
    static int colors(Quality quality);

    // {"fps":..,"width":..,"speed":..,"plays":..,"quality":"..","dither":..}, keys in that order.
    QByteArray toJson() const;
    // Missing or null keys take their defaults and numbers are clamped; a key
    // present with a value of the wrong kind fails the whole reading. An
    // unknown quality is never an error: it reads as good.
    static std::optional<GIFSettings> fromJson(const QByteArray& json);

    friend bool operator==(const GIFSettings&, const GIFSettings&) = default;
};

} // namespace Loopra
