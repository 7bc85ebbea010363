#pragma once

#include "Platform/Image/Vips.h"

#include <QString>
#include <optional>

namespace Platform {

// A file as a libvips source that reads ahead a large block at a time.
// libvips's own file source hands each loader's request straight to the
// system, and the JPEG and PNG loaders ask for 4 KB at a time: a 30 MB PNG
// took eight thousand reads, a tenth of a second of its decode on a busy
// machine. For files read front to back (JPEG, PNG); seeking works but
// drops what was read ahead.
struct ReadAheadSource {
    static constexpr qint64 block = 256 * 1024;

    // None when the file cannot be opened.
    static std::optional<vips::VSource> open(const QString& path);
};

} // namespace Platform
