#pragma once

#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Loopra {

// The video tool's settings suite, "com.tavrel.loopra", made once.
std::shared_ptr<ToolKit::DefaultsStore> toolDefaults();

} // namespace Loopra
