#pragma once

#include "Leafrin/Compress/CompressPreset.h"

#include <QString>

#include <utility>

namespace Leafrin {

// The settings of one pass over a document's pictures: JPEG quality and the
// largest and smallest picture sides in pixels, scale factor and smoothing.
struct ImageFilter {
    QString name;             // "Leafrin Ebook"
    double quality = 0.55;    // 0 to 1
    int sizeMax = 1750;
    int sizeMin = 64;
    double scaleFactor = 1.0;
    bool interpolate = true;

    static ImageFilter forPreset(CompressPreset preset);

    // The size a picture of width × height pixels is brought to: scaled by
    // the factor, and down to sizeMax on its longer side, but never below
    // sizeMin on its shorter side and never enlarged. Pictures under sizeMin
    // on their longer side are left as they are.
    std::pair<int, int> targetSize(int width, int height) const;

    friend bool operator==(const ImageFilter&, const ImageFilter&) = default;
};

} // namespace Leafrin
