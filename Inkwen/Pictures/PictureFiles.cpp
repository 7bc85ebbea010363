/*
 * Encodes and writes PNGs, printing the outcome, and cuts enlarged details. writePNG prints its
 * own success line, but writeBytes prints failures only, so its direct callers announce success
 * themselves.
 */
#include "Inkwen/Pictures/PictureFiles.h"

#include "Inkwen/Export/Exporter.h"
#include "Platform/Files/SavedFile.h"
#include "ToolKit/Snapshot/Snapshotting.h"

namespace Inkwen {

bool PictureFiles::writeBytes(const QByteArray& png, const QString& path)
{
    // The writer returns an optional that holds a value on failure, so has_value means the file
    // was not written.
    if (Platform::SavedFile::write(path, png).has_value()) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to write ") + path);
        return false;
    }
    return true;
}

bool PictureFiles::writePNG(const QImage& picture, const QString& path, double unit)
{
    const auto png = picture.isNull() ? std::nullopt : Exporter::encode(picture, QStringLiteral("public.png"), unit);
    if (!png) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to encode ") + path);
        return false;
    }
    if (!writeBytes(*png, path))
        return false;
    ToolKit::Snapshotting::say(QStringLiteral("Wrote %1 (%2 × %3)").arg(path).arg(picture.width()).arg(picture.height()));
    return true;
}

QImage PictureFiles::closeUp(const QImage& picture, const QRect& part)
{
    const QRect inside = part.intersected(picture.rect());
    // A part that sticks out is refused, not clipped: in a picture 100 wide, a part 20 wide
    // starting at 90 gives a null image.
    if (inside.isEmpty() || inside != part)
        return {};
    const QImage crop = picture.copy(part);
    // Pixel replication: each source pixel fills its own 3 × 3 block.
    return crop.scaled(crop.width() * 3, crop.height() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace Inkwen
