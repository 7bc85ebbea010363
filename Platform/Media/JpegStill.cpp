#include "Platform/Image/Vips.h"

#include "Platform/Media/JpegStill.h"

#include "Platform/Image/VipsRuntime.h"

#include <QFile>

namespace Platform {

bool JpegStill::save(const QImage& picture, const QString& path, int quality, QString* error)
{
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
    const QByteArray name = QFile::encodeName(path);
    const int code = vips_jpegsave(image, name.constData(), "Q", quality, "strip", TRUE, nullptr);
    g_object_unref(image);
    if (code != 0) {
        const QString text = QString::fromUtf8(vips_error_buffer());
        vips_error_clear();
        QFile::remove(path);
        return fail(text);
    }
    return true;
}

} // namespace Platform
