#pragma once

#include <QString>

namespace Photrel {

// Small pictures the self-test draws for itself with libvips.
struct SamplePictures {
    // A photo-like picture: a colour wash with grain, so it does not compress to nothing.
    static bool photo(const QString& path, int width, int height);
    // A PNG whose corners are transparent around an opaque disc.
    static bool transparentDisc(const QString& path, int side);
    // A dark disc in the middle of a plain light background, as JPEG.
    static bool discOnPlain(const QString& path, int width, int height);
};

} // namespace Photrel
