#pragma once

#include "Platform/Image/Vips.h"

#include <QString>
#include <optional>

namespace Platform {

// A file as a libvips source that reads ahead a large block at a time.
// libvips's own file source hands each loader's request straight to the
// system, and the JPEG and PNG loaders ask for 4 KB at a time: a 30 MB PNG
// took eight thousand reads, three times as long as reading it in large
// blocks. For files read front to back (JPEG, PNG); seeking works, and a
// seek outside the block at hand reads a fresh one.
struct ReadAheadSource {
    static constexpr qint64 block = 256 * 1024;

    // None when the file cannot be opened.
    static std::optional<vips::VSource> open(const QString& path);
};

} // namespace Platform
