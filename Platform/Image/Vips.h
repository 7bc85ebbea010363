#pragma once

// libvips's C++ API, safe to include after Qt: GLib's headers name a struct
// member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")
