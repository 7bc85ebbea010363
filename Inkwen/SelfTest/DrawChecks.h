#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The renderer judged pixel by pixel: pictures without marks, every kind of
// mark in its place, colour and width, text, steps, stacking, the picture's
// edge and marks without points.
void drawChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
