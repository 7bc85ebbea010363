#pragma once

#include "Platform/Image/Vips.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Pictures the tests draw for themselves, and ways to look into the files
// the converter writes.
struct TestPictures {
    // Seeds for libvips' noise: the same grain each run, and fields far
    // enough apart that none is another moved by a few pixels.
    static int grainSeed(int field) { return 104729 * (field + 1); }
    // A photo-like picture with grain (JPEG at the quality given, or PNG by extension).
    static void noisyPhoto(const QString& path, int width, int height, int quality = 92);
    // An opaque blue disc with transparent corners, RGBA PNG.
    static void transparentPng(const QString& path, int side);
    // An RGBA PNG that is opaque everywhere, though it has an alpha channel.
    static void opaqueWithAlpha(const QString& path, int side);
    // A dark red disc on a plain light background, JPEG.
    static void discOnPlain(const QString& path, int width, int height);
    // One colour all over, JPEG.
    static void flat(const QString& path, int width, int height);
    // A JPEG with a P3 colour profile and EXIF: camera make, GPS position and
    // the orientation given (1 to 8). As stored, the top-left quarter is red
    // and the rest grey, so the upright picture shows where red went.
    static void photoWithDetails(const QString& path, int storedWidth, int storedHeight, int orientation);
    // A JPEG whose EXIF says exactly this orientation value, valid or not.
    static void photoWithRawOrientation(const QString& path, int storedWidth, int storedHeight, int orientation);
    // A 16-bit RGBA PNG with a transparent left half.
    static void sixteenBitPng(const QString& path, int width, int height);
    // A PNG whose header claims a picture of this size, without its pixels.
    static void hugePngHeader(const QString& path, quint32 width, quint32 height);

    static void text(const QString& path);
    static void empty(const QString& path);
    // A real JPEG cut off half-way.
    static void truncatedJpeg(const QString& path);

    static QByteArray bytes(const QString& path);
    static vips::VImage load(const QString& path);
    static bool hasField(const vips::VImage& image, const char* field);
    static bool hasFieldStartingWith(const vips::VImage& image, const QString& prefix);
    static QString text(const vips::VImage& image, const char* field);
    static QByteArray blob(const vips::VImage& image, const char* field);
    // The orientation the file says; 1 when it says none.
    static int orientation(const vips::VImage& image);
    static std::vector<double> pixel(const vips::VImage& image, int x, int y);
    static QByteArray p3Profile();
};
