#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The editor's pure geometry on values: view and picture, scrolling, fit
// and zoom steps, Shift, whole-pixel regions and crops, hit tests, boxes,
// moves, stroke thinning and arrow heads.
void geometryChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
