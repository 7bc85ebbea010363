#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Zoom and scrolling as the zoom bar, pinches and the scroll wheel drive
// them: fit, steps, limits, the margin, zooming about a point, and where the
// picture is after a crop, an undo and a new picture.
void zoomChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
