#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Styles: each tool's default, which controls mean something for which
// kind, restyling the selection as single steps, sizes of text and steps,
// and every kind's style remembered for the next picture.
void styleChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
