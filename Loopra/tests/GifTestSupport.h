#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTransform>

#include <optional>

// Helpers of the GIF tests: frames drawn in code, GIF files taken apart
// record by record, and two independent decoders (libvips and FFmpeg) that
// turn a file back into pictures.
namespace GifTest {

// Tightly packed RGBX bytes of a picture, as the encoder takes them.
QByteArray rgbxOf(const QImage& image);
QImage imageOf(const QByteArray& rgbx, int width, int height);

// Mean over all pixels of the distance between two pictures of one size, in
// channel levels (0 ... 441).
double meanColourError(const QImage& a, const QImage& b);

// One frame record of a GIF file, read without decoding its pixels.
struct Record {
    int disposalAndFlags = 0; // the graphic control extension's packed byte
    int delay = 0;            // hundredths of a second
    int transparentIndex = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int descriptorFlags = 0;
    QByteArray block; // minimum code size, sub-blocks, terminator
};

struct Layout {
    bool valid = false;
    int width = 0;
    int height = 0;
    int packed = 0;
    QByteArray colourTable;
    bool hasLoop = false;
    int loopCount = -1;
    QList<Record> records;
    bool trailer = false;
    QString problem;
};

Layout parse(const QByteArray& gif);

// Whole composited frames with their display times.
struct Decoded {
    bool valid = false;
    int width = 0;
    int height = 0;
    QList<QImage> frames;   // ARGB32
    QList<int> delays;      // hundredths of a second
    int loop = -1;          // as the decoder reports it
};

Decoded decodeWithVips(const QByteArray& gif);
Decoded decodeWithFFmpeg(const QByteArray& gif);

// A small movie drawn here and encoded with FFmpeg's libraries: a gradient,
// a red marker in the stored top-left corner, and a disc that moves (or, for
// a still movie, stays). A busy movie adds a moving texture everywhere.
struct MovieRecipe {
    int width = 160;
    int height = 90;
    int fps = 15;
    double seconds = 2.0;
    bool still = false;
    bool busy = false;
    bool lossless = false; // FFV1, so equal pictures decode equal (use a .mkv path)
    std::optional<QTransform> transform;
};

QImage moviePicture(const MovieRecipe& recipe, int index);
// Fails the calling test (and returns false) when the movie cannot be written.
bool makeMovie(const QString& path, const MovieRecipe& recipe);

} // namespace GifTest
