#pragma once

#include "Platform/Image/DecodedGif.h"

#include <QByteArray>

#include <optional>

namespace Platform {

// Reads GIF bytes with giflib, apart from any GIF writer of ours, so a file we
// make can be judged by an independent reader.
struct GifDecoder {
    // None when the bytes are not a GIF or a frame cannot be read.
    static std::optional<DecodedGif> decode(const QByteArray& bytes);
};

} // namespace Platform
