#pragma once

#include "TestSupport/TestPictures.h"

namespace KadrelTest {

using TestSupport::claimingSize;
using TestSupport::encoded;
using TestSupport::readBack;
using TestSupport::ReadBack;
using TestSupport::tiffCompression;
using TestSupport::writeFile;

} // namespace KadrelTest
