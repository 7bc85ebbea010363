#include "Kadrel/Export/Exporter.h"

#include "Platform/Clipboard/Clipboard.h"

namespace Kadrel {
namespace {

// Room left in a 255-byte file name for ".png".
constexpr int kNameBytes = 200;

// A name that stays one file name: no folder separators, not empty, short
// enough for the file system with its extension.
QString fileNameOf(QString name)
{
    name.replace(u'/', u'-');
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Kadrel");
    while (name.toUtf8().size() > kNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name;
}

} // namespace

std::optional<QByteArray> Exporter::data(const QImage& picture, ExportFormat format, double unit)
{
    return encode(picture, ExportFormats::type(format), unit);
}

bool Exporter::copy(const QImage& picture, Platform::Clipboard& clipboard, double unit)
{
    const auto item = pasteboardItem(picture, unit);
    if (!item)
        return false;
    return clipboard.setAllData(*item);
}

std::optional<QUrl> Exporter::dragFile(const QImage& picture, const QString& name, double unit,
                                       const QString& folder)
{
    return PictureExporter::dragFile(picture, fileNameOf(name), unit, folder);
}

void Exporter::clearDragFolder(const QString& folder) { removeDragFolder(folder); }

QString Exporter::dragFolder() { return dragFolderOf(QStringLiteral("Kadrel")); }

} // namespace Kadrel
