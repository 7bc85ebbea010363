#include "Catch/Engine/CatchFacts.h"

#include "Platform/Files/FileTypes.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace Catch {
namespace {

using Kind = CatchFacts::Kind;
using Platform::FileTypes;

const QString kImage = QStringLiteral("public.image");

// The file's name and its extension as the path rules split it.
struct Name {
    QString file;
    QString extension;
};

Name nameOfPath(QStringView path)
{
    if (path.endsWith(u'/'))
        path.chop(1);
    const QString file = path.mid(path.lastIndexOf(u'/') + 1).toString();
    return {file, ToolKit::FileJobPlace::splitName(file).second};
}

Name nameOf(const QUrl& url) { return nameOfPath(url.toLocalFile()); }

bool isFolderUrl(const QUrl& url) { return url.toLocalFile().endsWith(u'/'); }

// The kind a file of this extension has when it is not a folder. Conformance
// is the file-type table's, tested in a fixed order.
Kind kindOfExtension(const QString& extension)
{
    const QString type = FileTypes::forExtension(extension);
    if (FileTypes::conforms(type, kImage))
        return Kind::image;
    if (FileTypes::conforms(type, QStringLiteral("com.adobe.pdf")))
        return Kind::pdf;
    if (FileTypes::conforms(type, QStringLiteral("public.movie")))
        return Kind::movie;
    if (FileTypes::conforms(type, QStringLiteral("public.audio")))
        return Kind::audio;
    if (FileTypes::conforms(type, QStringLiteral("public.archive")))
        return Kind::archive;
    static const QSet<QString> archives{QStringLiteral("zip"), QStringLiteral("tar"), QStringLiteral("gz"),
                                        QStringLiteral("tgz")};
    if (archives.contains(extension.toLower()))
        return Kind::archive;
    return Kind::other;
}

bool isImageExtension(const QString& extension)
{
    return FileTypes::conforms(FileTypes::forExtension(extension), kImage);
}

bool hasScreenshotName(const QString& fileName)
{
    static const QString prefixes[] = {QStringLiteral("screenshot"), QStringLiteral("screen shot"),
                                       QStringLiteral("cleanshot"), QStringLiteral("glint")};
    const QString lower = fileName.toLower();
    for (const QString& prefix : prefixes) {
        if (lower.startsWith(prefix))
            return true;
    }
    return false;
}

// One look at the file system per file: its own size and whether it is a real folder.
struct Stat {
    qint64 size = 0;
    bool folder = false;
};

Stat statOf(QString path)
{
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {static_cast<qint64>(st.st_size), S_ISDIR(st.st_mode)};
}

} // namespace

CatchFacts::CatchFacts(const QList<QUrl>& files)
{
    count = files.size();
    // A drag of many files mostly repeats a few extensions; their kinds are
    // worked out once each, since the ranking runs while the drag moves.
    QHash<QString, Kind> kindByExtension;
    QHash<QString, bool> imageByExtension;
    bool allScreenshots = !files.isEmpty();
    for (const QUrl& url : files) {
        const QString path = url.toLocalFile();
        const bool folderUrl = path.endsWith(u'/');
        const Stat st = statOf(path);
        biggest = std::max(biggest, st.size);
        const Name name = nameOfPath(path);
        extensions.insert(name.extension.toLower());

        if (folderUrl || st.folder) {
            kinds.insert(Kind::folder);
        } else {
            auto known = kindByExtension.constFind(name.extension);
            if (known == kindByExtension.constEnd())
                known = kindByExtension.insert(name.extension, kindOfExtension(name.extension));
            kinds.insert(*known);
        }

        if (allScreenshots) {
            auto image = imageByExtension.constFind(name.extension);
            if (image == imageByExtension.constEnd())
                image = imageByExtension.insert(name.extension, isImageExtension(name.extension));
            // A folder URL never conforms, whatever its name says.
            allScreenshots = !folderUrl && *image && hasScreenshotName(name.file);
        }
    }
    screenshot = allScreenshots;
}

CatchFacts::Kind CatchFacts::kind(const QUrl& of)
{
    if (isFolderUrl(of) || ToolKit::FileJobPlace::isFolder(of))
        return Kind::folder;
    return kindOfExtension(nameOf(of).extension);
}

bool CatchFacts::isScreenshot(const QUrl& file)
{
    if (isFolderUrl(file))
        return false;
    const Name name = nameOf(file);
    return isImageExtension(name.extension) && hasScreenshotName(name.file);
}

QString CatchFacts::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::image: return QStringLiteral("image");
    case Kind::pdf: return QStringLiteral("pdf");
    case Kind::movie: return QStringLiteral("movie");
    case Kind::audio: return QStringLiteral("audio");
    case Kind::archive: return QStringLiteral("archive");
    case Kind::folder: return QStringLiteral("folder");
    case Kind::other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

std::optional<CatchFacts::Kind> CatchFacts::kindFromRawValue(const QString& raw)
{
    for (Kind kind : {Kind::image, Kind::pdf, Kind::movie, Kind::audio, Kind::archive, Kind::folder, Kind::other}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

} // namespace Catch
