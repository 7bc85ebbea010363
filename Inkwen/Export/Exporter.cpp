#include "Inkwen/Export/Exporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace Inkwen {
namespace {

// The path a file URL names once its links and "." and ".." are resolved;
// for a file not made yet, its folder's canonical path and its name.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return folder + u'/' + info.fileName();
}

std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path)
{
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0)
        return std::nullopt;
    return std::make_pair(facts.st_dev, facts.st_ino);
}

} // namespace

std::optional<QByteArray> Exporter::data(const QImage& picture, ExportFormat format, double unit)
{
    return encode(picture, ExportFormats::type(format), unit);
}

QString Exporter::fileNameOf(const QString& name)
{
    QString file = name;
    file.replace(u'/', u'-');
    file.replace(u':', u'-');
    return file;
}

std::optional<QUrl> Exporter::dragFile(const QImage& picture, const QString& name, const QString& folder, double unit)
{
    return PictureExporter::dragFile(picture, fileNameOf(name), unit, folder);
}

QString Exporter::dragFolder() { return dragFolderOf(QStringLiteral("Inkwen")); }

void Exporter::clearDragFolder() { removeDragFolder(dragFolder()); }

QString Exporter::offeredName(const PictureSource& source)
{
    QString name = source.name.value_or(QString());
    qsizetype start = 0, end = name.size();
    while (start < end && (name.at(start) == u' ' || name.at(start) == u'\t'))
        ++start;
    while (end > start && (name.at(end - 1) == u' ' || name.at(end - 1) == u'\t'))
        --end;
    name = name.mid(start, end - start);
    if (name.isEmpty())
        name = QStringLiteral("Pasted picture");
    return name + QStringLiteral(" (marked up)");
}

bool Exporter::isOriginal(const QUrl& target, const PictureSource& source)
{
    if (!source.url || !source.url->isLocalFile() || !target.isLocalFile())
        return false;
    const QString original = source.url->toLocalFile(), chosen = target.toLocalFile();
    if (canonical(original) == canonical(chosen))
        return true;
    const auto a = fileIdentity(original), b = fileIdentity(chosen);
    return a && b && *a == *b;
}

} // namespace Inkwen
