#pragma once

// A HEIC file longer than a picture read whole into memory may be
// (Platform::DescriptorSource::largestInMemory): a small picture's own
// bytes, then a hole to one byte past that length, which takes no room on
// the disk. Its header reads; its pixels are refused for the file's size.
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace TestSupport {

// `ownLength`, when given, is set to the length of the picture's own bytes.
inline bool writeHeifPastMemoryLimit(const QString& path, qint64* ownLength = nullptr)
{
    if (!Platform::VipsRuntime::ensureEveryFormat())
        return false;
    void* data = nullptr;
    size_t length = 0;
    try {
        const vips::VImage picture = (vips::VImage::black(64, 48, vips::VImage::option()->set("bands", 3)) + 128)
                                         .cast(VIPS_FORMAT_UCHAR)
                                         .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        picture.write_to_buffer(".heic", &data, &length);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(static_cast<const char*>(data), qint64(length)) == qint64(length);
    g_free(data);
    file.close();
    if (ownLength)
        *ownLength = qint64(length);
    return written
           && ::truncate(QFile::encodeName(path).constData(), Platform::DescriptorSource::largestInMemory + 1) == 0;
}

} // namespace TestSupport
