#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace Platform {

// The plainest GIF giflib writes: every frame whole, each with a colour table
// of its own from giflib's median-cut quantiser, no transparency, nothing
// shared between frames, one delay for all, looping for ever. A yardstick for
// GIF writers that do better.
struct PlainGifWriter {
    // Frames of width × height RGBX bytes (the fourth byte ignored); the delay
    // in seconds. None when a frame has the wrong size or giflib fails.
    static std::optional<QByteArray> write(const QList<QByteArray>& frames, int width, int height, double delay);
};

} // namespace Platform
