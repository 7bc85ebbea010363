#pragma once

namespace Loopra::SelfTest {

class CheckRecorder;

// Our own GIF writer on frames built in memory: lossless when every colour is
// in the palette, equal frames merged with their delays added, compression
// shimmer merged, a partly changed frame cheaper than a whole one.
void checkEncoder(CheckRecorder& checks);

} // namespace Loopra::SelfTest
