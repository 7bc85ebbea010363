#include "Platform/Image/Vips.h"

#include "Platform/Media/JpegStill.h"

#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Image/VipsRuntime.h"


#include <cerrno>

namespace Platform {

bool JpegStill::save(const QImage& picture, const QString& path, int quality, QString* error, int* systemError)
{
    if (systemError)
        *systemError = 0;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("There is no picture."));
    if (!VipsRuntime::ensureStarted())
        return fail(QStringLiteral("libvips could not start."));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // libvips reads the rows as one block: copy them out without Qt's row padding.
    const int rowBytes = rgb.width() * 3;
    QByteArray packed(static_cast<qsizetype>(rowBytes) * rgb.height(), Qt::Uninitialized);
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(packed.data() + static_cast<qsizetype>(y) * rowBytes, rgb.constScanLine(y), static_cast<size_t>(rowBytes));

    VipsImage* image = vips_image_new_from_memory(packed.constData(), static_cast<size_t>(packed.size()), rgb.width(),
                                                  rgb.height(), 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return fail(QString::fromUtf8(vips_error_buffer()));
    image->Type = VIPS_INTERPRETATION_sRGB;
    // Encoded in memory and written by our own call, so a disk that refuses
    // the bytes is told by its error, which libvips's writer does not keep.
    void* encoded = nullptr;
    size_t length = 0;
    const int code = vips_jpegsave_buffer(image, &encoded, &length, "Q", quality, "strip", TRUE, nullptr);
    g_object_unref(image);
    if (code != 0) {
        const QString text = QString::fromUtf8(vips_error_buffer());
        vips_error_clear();
        return fail(text);
    }
    const QByteArray bytes(static_cast<const char*>(encoded), static_cast<qsizetype>(length));
    g_free(encoded);
    if (const int written = NoReplace::writeFile(path, bytes)) {
        if (systemError)
            *systemError = written;
        return fail(PlainReason::of(written));
    }
    return true;
}

} // namespace Platform
