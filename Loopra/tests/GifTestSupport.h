#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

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

} // namespace GifTest
