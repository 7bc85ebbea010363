#pragma once

#include "Platform/Media/MediaFacts.h"

#include <QString>

#include <optional>

namespace Platform {

// Reads a media file's facts (length, picture size and turn, frame timing,
// streams) from its headers and index; nothing is decoded.
struct MediaProbe {
    // None when the file cannot be opened as media; `error` then holds FFmpeg's words.
    static std::optional<MediaFacts> read(const QString& path, QString* error = nullptr);
};

} // namespace Platform
