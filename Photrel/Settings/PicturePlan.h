#pragma once

#include <QRect>

namespace Photrel {

// How one picture is cut and sized: the crop rectangle in the upright
// picture's pixels (origin top left, y downwards) and the output size.
struct PicturePlan {
    QRect crop;
    int width = 0;
    int height = 0;

    friend bool operator==(const PicturePlan&, const PicturePlan&) = default;
};

} // namespace Photrel
