/*
 * Small helpers the checks share: reading files back, drawing a plain picture as encoded bytes,
 * and turning items into id texts.
 */
#include "Holdra/SelfTest/SelfTest.h"

#include "Platform/Image/TaggedEncode.h"

#include <QFile>
#include <QImage>

namespace Holdra::SelfTest {

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, which is not the same answer as nullopt for one that
    // can't be opened.
    return file.readAll();
}

std::optional<QString> readText(const QString& path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

QByteArray drawnPicture(int width, int height, const QColor& colour, const QString& type)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A width or height of zero makes a null image; the answer is then empty bytes, as when
    // encoding fails.
    if (image.isNull())
        return {};
    image.fill(colour);
    // 72 dots per inch: one pixel a point, as a drag's picture arrives.
    return Platform::TaggedEncode::encode(image, type, 72).value_or(QByteArray());
}

QStringList idsOf(const QList<ShelfItem>& items)
{
    QStringList ids;
    for (const ShelfItem& item : items)
        ids << ShelfItem::idText(item.id);
    return ids;
}

} // namespace Holdra::SelfTest
