#pragma once

namespace Loopra::SelfTest {

class CheckRecorder;

// The geometry the engine and the editor share, on plain numbers: upright
// sizes of turned videos, the turn onto the canvas and the rotated crop
// chain, crop fractions to pixels, even MP4 sizes, GIF output sizes, the crop
// presets and the overlay's two crop gestures.
void checkGeometry(CheckRecorder& checks);

} // namespace Loopra::SelfTest
