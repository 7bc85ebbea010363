// glib names a struct field "signals", which Qt defines as a keyword: libvips first.
#include <vips/vips.h>

#include "TestPictures.h"

#include "Platform/Image/VipsRuntime.h"

namespace TestPictures {
namespace {

QByteArray save(int width, int height, bool asTiff)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return {};
    VipsImage* black = nullptr;
    if (vips_black(&black, width, height, "bands", 3, nullptr) != 0)
        return {};
    VipsImage* lit = nullptr;
    const double add[] = {40, 120, 200};
    const double times[] = {1, 1, 1};
    vips_linear(black, &lit, times, add, 3, "uchar", TRUE, nullptr);
    g_object_unref(black);
    if (!lit)
        return {};
    void* buffer = nullptr;
    size_t length = 0;
    const int status = asTiff ? vips_tiffsave_buffer(lit, &buffer, &length, nullptr)
                              : vips_pngsave_buffer(lit, &buffer, &length, nullptr);
    g_object_unref(lit);
    if (status != 0 || !buffer)
        return {};
    QByteArray bytes(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    g_free(buffer);
    return bytes;
}

} // namespace

QByteArray tiff(int width, int height) { return save(width, height, true); }
QByteArray png(int width, int height) { return save(width, height, false); }

} // namespace TestPictures
