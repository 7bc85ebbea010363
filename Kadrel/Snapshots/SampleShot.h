#pragma once

#include "Kadrel/Shot/Shot.h"

#include <optional>

namespace Kadrel {

// A made-up screenshot of a business dashboard, 800 x 500 points drawn at
// scale 2 (1600 x 1000 pixels), named "Sample": what the framer shows and
// photographs when it has no screenshot of the user's.
struct SampleShot {
    static std::optional<Shot> make();
    static QImage draw();
};

} // namespace Kadrel
