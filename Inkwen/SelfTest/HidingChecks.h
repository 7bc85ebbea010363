#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Blur and pixelate as safe ways to hide secrets: nothing of the original
// left in the region, nothing outside it touched, opaque results, block and
// radius rules, and patches cached per picture, kind and place but not for ever.
void hidingChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
