#pragma once

#include "Leafrin/Compress/ImageFilter.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

namespace Leafrin {

// One picture of a document made into a JPEG for each of several filters,
// decoded once for all of them (once for each scale the JPEG decoder shrinks
// by). It reaches the document only through `read`, which the caller guards,
// so the pictures of a document are made side by side on the worker pool.
struct PictureWork {
    // How the picture's stream is stored.
    enum class Stored {
        jpeg,   // plain DCTDecode: read straight by libvips, shrunk while it decodes
        flate,  // plain FlateDecode: unpacked here
        plain,  // no filter: the stream is the samples
        other,  // decoded by the PDF library
    };

    Stored stored = Stored::other;
    int width = 0;
    int height = 0;
    int bands = 0;  // 1 or 3
    QList<ImageFilter> filters;
    // The stream's bytes as stored (true) or decoded by the PDF library
    // (false); none when they cannot be had.
    std::function<std::optional<QByteArray>(bool stored)> read;

    // Asked before a filter's picture is made; false leaves it unmade. None
    // wants them all.
    std::function<bool(qsizetype filter)> wanted;
    // Told of each picture made: the filter, the JPEG's byte count, and the
    // stream's byte count as stored (-1 when it was not read).
    std::function<void(qsizetype filter, qint64 jpegBytes, qint64 storedBytes)> made;

    // One per filter after run(), in order: the JPEG at the filter's size
    // and quality, or none when the picture could not be made ...
    std::vector<std::optional<QByteArray>> jpegs;
    // ... or was not wanted.
    std::vector<bool> unwanted;
    // The stream's byte count as stored, when run() read it so; else -1.
    qint64 storedBytes = -1;

    void run();
};

} // namespace Leafrin
