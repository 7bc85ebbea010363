#pragma once

#include "Platform/Image/ImageHeader.h"

#include <QByteArray>
#include <QString>
#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// Reading pictures with libvips. Every function answers none for anything
// that is not a picture libvips can read in full: a folder, an empty or
// truncated file, one cut or written to by another program while it is
// read, text under a picture's name, or a picture larger than pixelLimit (a
// decompression bomb would otherwise exhaust memory).
struct ImageLoad {
    // About 200 megapixels: more than any camera makes, far less than what
    // would take the machine down when several conversions run at once.
    static constexpr qint64 pixelLimit = 200'000'000;

    // How a picture from a file is read. `whole`: decoded in full at once, so
    // damage shows before the picture is used. `streamed`: read once, top to
    // bottom, as its one user (an encoder) takes the pixels, so decoding runs
    // beside that work and only a band of the picture is ever in memory. A
    // streamed picture can be read only once, and damage shows as that read
    // failing: its user runs that read through PixelWatch::run, which says
    // so whatever libvips answers. A turned picture is always read whole.
    enum class Access { whole, streamed };

    // The header only; nothing is decoded.
    static std::optional<ImageHeader> header(const QString& path);

    // Whether a file or bytes hold a picture refused only for its size, so a
    // caller can say so rather than call the file unreadable: a readable
    // header of more than pixelLimit pixels, or a file of a kind whose
    // pixels are read from a copy in memory (HEIC, AVIF) that is larger than
    // such a copy may be (DescriptorSource::largestInMemory). Nothing is
    // decoded.
    static bool tooLarge(const QString& path);
    static bool tooLarge(const QByteArray& data);
    // "Kesp opens pictures of up to 200 megapixels.", from pixelLimit; for a
    // sentence that names the file itself.
    static QString limitText();
    // The limit the file is past, for such a sentence: limitText(), or for a
    // file too large to read into memory "Kesp opens pictures of this kind
    // up to 1.07 GB."
    static QString limitText(const QString& path);
    // "That picture is too big: " followed by limitText().
    static QString tooLargeMessage();
    // The same for the file: "That file is too large to open: " followed by
    // limitText(path) for a file too large to read into memory.
    static QString tooLargeMessage(const QString& path);

    // The picture as stored, decoded in full (not turned, not scaled).
    static std::optional<vips::VImage> stored(const QString& path, Access access = Access::whole);
    // The same with the file's header already read, so the file's start is
    // not parsed twice.
    static std::optional<vips::VImage> stored(const QString& path, const ImageHeader& header, Access access);

    // The same two for a picture held in memory (a clipboard's or a drop's
    // bytes). The bytes need not outlive the answer.
    static std::optional<ImageHeader> header(const QByteArray& data);
    static std::optional<vips::VImage> stored(const QByteArray& data);

    // The picture turned upright and scaled down so that its longer side is
    // at most maxSide (never enlarged), decoded in full into memory. JPEG and
    // WebP are shrunk while they load; a file's embedded preview is never
    // used. The colour profile stays attached; pixels are 8-bit sRGB (or grey)
    // with alpha when the file has it.
    static std::optional<vips::VImage> upright(const QString& path, int maxSide, Access access = Access::whole);
    static std::optional<vips::VImage> upright(const QString& path, const ImageHeader& header, int maxSide,
                                               Access access);
};

} // namespace Platform
