#pragma once

#include "Inkwen/Picture/LoadedPicture.h"

#include <QString>

namespace Inkwen {

// What the editor exports, as pictures for review: the marked-up sample at
// full size, 3× close-ups of its blurred and pixelated regions, the same
// picture cropped, and the style sheet. True when every file was written.
struct OutputPictures {
    static bool write(const LoadedPicture& sample, const QString& directory);
};

} // namespace Inkwen
