#pragma once

namespace Loopra::SelfTest {

class CheckRecorder;

// How stored GIF and MP4 options read back, and how the MP4 plan fits a
// clip under a size limit, on clip facts given as plain numbers.
void checkSettings(CheckRecorder& checks);

} // namespace Loopra::SelfTest
