// A sanitized build is known as one whichever compiler made it: GCC tells of
// its sanitizers with macros of its own, Clang only through __has_feature.
// Built only by the Platform.sanitizers.* tests, each with one compiler and
// the flags of one kind of build.
#include "Platform/App/Sanitizers.h"

#if defined(KESP_EXPECT_SANITIZED)
static_assert(Platform::Sanitizers::present, "a sanitized build was taken for a plain one");
static_assert(Platform::Sanitizers::slowdown > 1, "a sanitized build's hang bounds are not stretched");
#else
static_assert(!Platform::Sanitizers::present, "a plain build was taken for a sanitized one");
static_assert(Platform::Sanitizers::slowdown == 1, "a plain build's hang bounds are stretched");
#endif
