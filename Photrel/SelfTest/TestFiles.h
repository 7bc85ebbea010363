#pragma once

#include "Photrel/Settings/ConvertSettings.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

namespace Photrel::SelfTest {

// What a test picture is written with: the camera details, the position and
// the date of the metadata fixture, an orientation and a quality.
struct PictureProperties {
    bool details = false;                 // GPS, make and model, original date, lens
    std::optional<int> orientation = std::nullopt;
    std::optional<double> quality = std::nullopt;
    // Only a position: latitude north and longitude east, in degrees.
    std::optional<std::pair<double, double>> position = std::nullopt;
};

// One test picture written, with the size a reader should see (the upright size).
struct PictureEntry {
    QString name;
    QUrl url;
    int width = 0;
    int height = 0;
};

// A file's content hash, byte count and modification time in full
// precision: equal only while the file is byte for byte and date for date
// what it was.
struct Fingerprint {
    QString hash;
    qint64 bytes = 0;
    std::optional<qint64> modifiedNs;
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// A picture's stored pixels (not turned), 8-bit sRGB RGBA premultiplied, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    // The four bytes of a pixel.
    std::array<uchar, 4> rgba(int x, int y) const;
};

// What a file says it is, read back from its content.
struct Inspection {
    QString type;          // "public.jpeg", … ; empty when unknown
    int width = 0;         // as stored
    int height = 0;
    bool decoded = false;
    bool varied = false;   // not one flat colour
    int orientation = 1;
    bool hasGPS = false;
    std::optional<QString> make;
    std::optional<QString> dateTaken;
};

// Writes the image as a file of the type ("public.jpeg", "public.png",
// "public.tiff", "com.compuserve.gif", "public.heic") into the folder and
// lists it; throws FileJobError ("Couldn't write it as <type>.").
void writePicture(const QImage& image, const QString& name, const QString& type, const PictureProperties& properties,
                  std::optional<QSize> size, const QString& folder, QList<PictureEntry>& list);

Fingerprint fingerprint(const QUrl& file);
QList<std::pair<QUrl, Fingerprint>> fingerprints(const QList<PictureEntry>& list);
// Throws FileJobError for a file that is no picture.
Pixels pixels(const QUrl& file);
// Throws FileJobError when the file's header cannot be read; a header whose
// pixels cannot be decoded reports decoded false.
Inspection inspect(const QUrl& file);
// −1 when the size cannot be read.
qint64 fileSize(const QUrl& file);
// Converts with the resize mode and value (kept in the settings) and answers the output's size as "333×500".
QString resized(const QUrl& file, ResizeMode mode, qint64 value, ConvertSettings& settings);
// A pixel sample as a labelled tuple: "(r: 255, g: 0, b: 0, a: 255)".
QString sampleText(const std::array<uchar, 4>& sample);
// Red above 200, green and blue below 80.
bool isRed(const std::array<uchar, 4>& sample);

// "0,0 1200×800 → 1200×800": the crop and output of the defaults with one change.
QString planText(int width, int height, const std::function<void(ConvertSettings&)>& adjust = {});

} // namespace Photrel::SelfTest
