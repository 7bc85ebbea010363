#pragma once

#include <QRectF>

namespace Loopra {

// Crop shapes of a fixed aspect, as the editor offers them.
struct CropPreset {
    // The largest rectangle of `aspect` (width over height) centred in a
    // width × height frame, in unit coordinates; the whole frame when the
    // aspect or the frame is empty.
    static QRectF unitRect(double aspect, double width, double height);
};

} // namespace Loopra
