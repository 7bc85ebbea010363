#include "Kadrel/Export/Exporter.h"

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/Paths.h"
#include "Platform/Image/TaggedEncode.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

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

std::optional<QByteArray> Exporter::encode(const QImage& picture, const QString& type, double unit)
{
    return Platform::TaggedEncode::encode(picture, type, 72 * unit);
}

std::optional<QByteArray> Exporter::data(const QImage& picture, ExportFormat format, double unit)
{
    return encode(picture, ExportFormats::type(format), unit);
}

QImage Exporter::flattenedOnWhite(const QImage& picture) { return Platform::TaggedEncode::flattenedOnWhite(picture); }

std::optional<QMap<QString, QByteArray>> Exporter::pasteboardItem(const QImage& picture, double unit)
{
    return Platform::TaggedEncode::clipboardItem(picture, 72 * unit);
}

bool Exporter::copy(const QImage& picture, Platform::Clipboard& clipboard, double unit)
{
    const auto item = pasteboardItem(picture, unit);
    if (!item)
        return false;
    clipboard.setAllData(*item);
    return clipboard.formats().contains(QStringLiteral("image/png"));
}

std::optional<QUrl> Exporter::dragFile(const QImage& picture, const QString& name, double unit,
                                       const QString& into)
{
    const auto png = encode(picture, QStringLiteral("public.png"), unit);
    if (!png)
        return std::nullopt;
    if (into.isEmpty())
        return std::nullopt;
    const QString folder = into + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString path = folder + u'/' + fileNameOf(name) + QStringLiteral(".png");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void Exporter::clearDragFolder(const QString& folder)
{
    // An empty path would be the working folder.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

QString Exporter::dragFolder() { return Platform::Paths::privateFolder() + QStringLiteral("/Kadrel-drags"); }

} // namespace Kadrel
