#pragma once

namespace Inkwen {

// How large the picture is shown: a fixed factor (1 is 100 %) or fitted into
// the canvas.
struct ZoomMode {
    bool fit = true;
    double factor = 1;

    static ZoomMode fitted() { return {true, 1}; }
    static ZoomMode fixed(double factor) { return {false, factor}; }
    bool operator==(const ZoomMode& other) const { return fit == other.fit && (fit || factor == other.factor); }
};

} // namespace Inkwen
