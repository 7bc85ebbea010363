#pragma once

#include <QString>

#include <optional>

namespace Platform {

// How many pictures a full decode of a movie's first video stream delivers:
// the honest count, where the container's own figure may be missing or wrong.
struct VideoFrameCount {
    // None when no decoder opens for the stream; `error` then says why.
    static std::optional<qint64> count(const QString& path, QString* error = nullptr);
};

} // namespace Platform
