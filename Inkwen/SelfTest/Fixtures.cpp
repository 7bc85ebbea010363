#include "Inkwen/SelfTest/Fixtures.h"

#include "Inkwen/Picture/Bitmap.h"

namespace Inkwen::SelfTest {

std::optional<Picture> plainPicture(int width, int height, QColor colour, double unit)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bytes.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < bitmap.bytes.size(); i += 4) {
        bitmap.bytes[i] = std::uint8_t(colour.red());
        bitmap.bytes[i + 1] = std::uint8_t(colour.green());
        bitmap.bytes[i + 2] = std::uint8_t(colour.blue());
        bitmap.bytes[i + 3] = 255;
    }
    const auto image = bitmap.makeImage();
    if (!image)
        return std::nullopt;
    return Picture{Picture::nextID(), *image, unit, true};
}

std::optional<Picture> greyPicture(int width, int height, double unit)
{
    return plainPicture(width, height, QColor(128, 136, 144), unit);
}

Mark plainMark(MarkKind kind, QList<QPointF> points, QString text, double size)
{
    Mark mark;
    mark.kind = kind;
    mark.points = std::move(points);
    mark.text = std::move(text);
    mark.size = size;
    return mark;
}

} // namespace Inkwen::SelfTest
