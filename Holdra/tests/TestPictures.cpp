#include "Platform/Image/Vips.h"

#include "TestPictures.h"

#include "Platform/Image/VipsRuntime.h"

namespace TestPictures {
namespace {

VipsImage* plain(int width, int height)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return nullptr;
    VipsImage* black = nullptr;
    if (vips_black(&black, width, height, "bands", 3, nullptr) != 0)
        return nullptr;
    VipsImage* lit = nullptr;
    const double add[] = {40, 120, 200};
    const double times[] = {1, 1, 1};
    vips_linear(black, &lit, times, add, 3, "uchar", TRUE, nullptr);
    g_object_unref(black);
    return lit;
}

QByteArray save(int width, int height, bool asTiff)
{
    VipsImage* lit = plain(width, height);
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

bool orientedJpeg(const QString& path, int width, int height, int orientation)
{
    VipsImage* image = plain(width, height);
    if (!image)
        return false;
    VipsImage* copy = nullptr;
    vips_copy(image, &copy, nullptr);
    g_object_unref(image);
    if (!copy)
        return false;
    vips_image_set_int(copy, "orientation", orientation);
    const int status = vips_jpegsave(copy, path.toUtf8().constData(), nullptr);
    g_object_unref(copy);
    return status == 0;
}
QByteArray png(int width, int height) { return save(width, height, false); }

} // namespace TestPictures
