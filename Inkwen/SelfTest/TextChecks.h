#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The text tool from the first click to the finished mark: the box, typing,
// the four ways of finishing, trimming, rewording, restyling while typing,
// and an export taken while still typing.
void textChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
