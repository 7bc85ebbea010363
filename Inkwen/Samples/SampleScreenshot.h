#pragma once

#include "Inkwen/Picture/LoadedPicture.h"

#include <optional>

namespace Inkwen {

// The made-up "Account settings" page of a web application that the editor's
// preview and pictures mark up: 800 × 500 points drawn at two pixels a point,
// with a name, an e-mail address, a phone number and a key worth hiding.
// Every call draws it afresh under a new picture id; none when the pixels
// cannot be made.
class SampleScreenshot {
public:
    static std::optional<LoadedPicture> draw();
};

} // namespace Inkwen
