#pragma once

// libvips's C and C++ APIs, safe to include after Qt: GLib's headers name a
// struct member "signals", which Qt defines as a keyword. Every file that
// uses libvips includes it through here.
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")
