#pragma once

#include "Platform/Image/Vips.h"

#include <QtGlobal>
#include <optional>

namespace Platform {

// A picture file that is open for reading, as a libvips source, for the
// readers that read a file only through the descriptor they opened.
//
// libvips maps a regular file it is given by descriptor, and a file of no
// bytes cannot be mapped: libvips 8.14 then fails an assertion and ends the
// whole program. A file too short to hold any picture's header is no
// picture, and is never handed to libvips.
struct DescriptorSource {
    // No picture of a format these readers take states its size in fewer
    // bytes: a GIF's signature and screen descriptor take 13, every other
    // format more (a JPEG's frame header ends past 15, a PNG's header at 33).
    static constexpr qint64 shortestPicture = 13;

    // A source that reads the open file from its start (libvips keeps a
    // descriptor of its own), with libvips started for the picture's kind.
    // None for what is not a regular file, a file too short to be a picture,
    // or when libvips cannot start or take the file.
    static std::optional<vips::VSource> open(int descriptor);
};

} // namespace Platform
