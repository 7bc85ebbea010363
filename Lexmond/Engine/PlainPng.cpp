#include "Lexmond/Engine/PlainPng.h"

#include "Platform/Files/RegularFile.h"

#include "Lexmond/Engine/ImageLoader.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <unistd.h>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace Lexmond {
namespace {

// Chunks that carry no pixels' colour or placement: the image data, its
// header and end, text, resolution and time.
bool harmlessChunk(const QByteArray& type)
{
    static constexpr std::array<const char*, 8> harmless{"IHDR", "IDAT", "IEND", "tEXt", "zTXt", "iTXt", "pHYs", "tIME"};
    return std::any_of(harmless.begin(), harmless.end(), [&](const char* name) { return type == name; });
}

enum class Kind { unfit, opaque, withAlpha };

// Walks the chunk list without decoding anything.
Kind kindOf(QFile& file)
{
    if (file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return Kind::unfit;
    Kind kind = Kind::unfit;
    bool sawHeader = false;
    bool sawData = false;
    for (;;) {
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return Kind::unfit; // cut short: left to the full reader
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (length > 0x7FFFFFFFu || !harmlessChunk(type) || (type == "IHDR") == sawHeader)
            return Kind::unfit;
        if (type == "IHDR") {
            const QByteArray header = file.read(13);
            if (length != 13 || header.size() != 13)
                return Kind::unfit;
            const quint32 width = qFromBigEndian<quint32>(header.constData());
            const quint32 height = qFromBigEndian<quint32>(header.constData() + 4);
            const int depth = quint8(header[8]);
            const int colour = quint8(header[9]);
            const bool standard = header[10] == 0 && header[11] == 0 && header[12] == 0; // not interlaced
            if (width < 1 || height < 1 || std::max(width, height) > quint32(ImageLoader::longestSide) || depth != 8
                || !standard)
                return Kind::unfit;
            // Grey, RGB, grey with alpha, RGB with alpha; not a palette.
            if (colour == 0 || colour == 2)
                kind = Kind::opaque;
            else if (colour == 4 || colour == 6)
                kind = Kind::withAlpha;
            else
                return Kind::unfit;
            sawHeader = true;
            if (file.skip(4) != 4)
                return Kind::unfit;
            continue;
        }
        sawData = sawData || type == "IDAT";
        if (type == "IEND")
            return sawData ? kind : Kind::unfit;
        if (file.skip(qint64(length) + 4) != qint64(length) + 4)
            return Kind::unfit;
    }
}

} // namespace

std::optional<QImage> PlainPng::read(const QString& path)
{
    // Only a regular file, opened without waiting on a pipe or a device.
    const int fd = Platform::RegularFile::openForReading(path);
    if (fd < 0)
        return std::nullopt;
    std::optional<QImage> picture = read(fd);
    ::close(fd);
    return picture;
}

std::optional<QImage> PlainPng::read(int descriptor)
{
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0))
        return std::nullopt;
    const Kind kind = kindOf(file);
    if (kind == Kind::unfit)
        return std::nullopt;
    file.seek(0);
    QImageReader reader(&file, "png");
    const QImage decoded = reader.read();
    // The formats Qt gives these PNGs; anything else is not what was checked.
    const bool expected = kind == Kind::withAlpha ? decoded.format() == QImage::Format_ARGB32
                                                  : decoded.format() == QImage::Format_RGB32
                                                        || decoded.format() == QImage::Format_Grayscale8;
    if (decoded.isNull() || !expected || decoded.colorSpace().isValid())
        return std::nullopt;
    const QImage picture =
        decoded.convertToFormat(kind == Kind::withAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace Lexmond
