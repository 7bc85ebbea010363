#include "Platform/Image/ImageMetadata.h"

#include <QByteArray>
#include <QList>

namespace Platform {
namespace {

using vips::VImage;

QList<QByteArray> fieldNames(const VImage& picture)
{
    QList<QByteArray> names;
    gchar** fields = vips_image_get_fields(picture.get_image());
    for (int i = 0; fields && fields[i]; ++i)
        names.append(QByteArray(fields[i]));
    g_strfreev(fields);
    return names;
}

bool isDetail(const QByteArray& name)
{
    return name.startsWith("exif-") || name.startsWith("xmp-") || name.startsWith("iptc-")
        || name.startsWith("photoshop-") || name.startsWith("png-comment-") || name == "gif-comment"
        || name == VIPS_META_ORIENTATION;
}

bool isKeptDetail(const QByteArray& name)
{
    if (name == VIPS_META_EXIF_NAME || name == VIPS_META_IPTC_NAME)
        return true;
    if (!name.startsWith("exif-ifd"))
        return false;
    // These text fields would overwrite, on save, the orientation and pixel
    // size that libvips writes from the picture itself.
    return !name.endsWith("-Orientation") && !name.endsWith("-PixelXDimension")
        && !name.endsWith("-PixelYDimension");
}

} // namespace

vips::VImage ImageMetadata::withoutDetails(const vips::VImage& picture)
{
    VImage copy = picture.copy();
    for (const QByteArray& name : fieldNames(copy)) {
        if (isDetail(name))
            copy.remove(name.constData());
    }
    return copy;
}

vips::VImage ImageMetadata::withDetails(const vips::VImage& picture)
{
    VImage copy = picture.copy();
    for (const QByteArray& name : fieldNames(copy)) {
        if (isDetail(name) && !isKeptDetail(name))
            copy.remove(name.constData());
    }
    copy.set(VIPS_META_ORIENTATION, 1);
    return copy;
}

bool ImageMetadata::has(const vips::VImage& picture, const char* field)
{
    return vips_image_get_typeof(picture.get_image(), field) != 0;
}

} // namespace Platform
