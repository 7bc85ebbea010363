// libvips (through the image headers) before any Qt header: glib names a field "signals".
#include "Platform/Image/ImageLoad.h"

#include "Catch/Engine/FileFacts.h"

#include "Platform/Cutout/SubjectCutout.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Platform/Pdf/PdfReader.h"
#include "Platform/Symbols/SymbolTable.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Thumbnails/FileIcons.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace Catch {
namespace {

using ToolKit::FileJobPlace;

const QString kSeparator = QStringLiteral(" · ");

// Longest side of a photo's or a video's picture, of a PDF page's, and of the
// picture of anything else.
constexpr int kPhotoSide = FileFacts::photoSide;
constexpr int kPageSide = 360;
constexpr int kIconSide = 520;

bool isPicture(const QUrl& file) { return FileJobPlace::conforms(file, QStringLiteral("public.image")); }
bool isPdf(const QUrl& file) { return FileJobPlace::conforms(file, QStringLiteral("com.adobe.pdf")); }
bool isMovie(const QUrl& file) { return FileJobPlace::conforms(file, QStringLiteral("public.movie")); }

QString pathOf(const QUrl& file)
{
    QString path = file.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

Picture shared(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return std::make_shared<const QImage>(image);
}

// What stands for a file that shows no picture of its own: its kind's symbol.
Picture icon(const QString& symbol)
{
    QImage image(kIconSide / 2, kIconSide / 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Platform::SymbolTable::shared().draw(painter, symbol, QRectF(image.rect()), image.height() * 0.8,
                                         QColor(0xD8, 0xDC, 0xE3));
    painter.end();
    return shared(image);
}

QString iconFor(const QString& kindWord)
{
    if (kindWord.startsWith(QStringLiteral("Folder")))
        return QStringLiteral("folder.fill");
    if (kindWord == QStringLiteral("Sound"))
        return QStringLiteral("music.note");
    if (kindWord == QStringLiteral("Archive"))
        return QStringLiteral("doc.zipper");
    if (kindWord == QStringLiteral("Video"))
        return QStringLiteral("film");
    return QStringLiteral("doc.fill");
}

QString count(qint64 n, const QString& one, const QString& many)
{
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + u' ' + many;
}

int pageCount(const QString& path)
{
    const std::optional<QByteArray> bytes = Platform::RegularFile::read(path);
    if (!bytes)
        return -1;
    const Platform::PdfReader reader = Platform::PdfReader::open(*bytes);
    return reader.isOpen() ? reader.pageCount() : -1;
}

// A video's length as minutes and seconds: "1:15", "62:05".
QString duration(double seconds)
{
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QImage fitted(const QImage& picture, int side)
{
    if (std::max(picture.width(), picture.height()) <= side)
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString FileFacts::kindWord(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return QStringLiteral("File");
    const QUrl& first = files.first();
    if (FileJobPlace::isFolder(first))
        return files.size() == 1 ? QStringLiteral("Folder") : QStringLiteral("Folders");
    if (isPicture(first))
        return QStringLiteral("Photo");
    if (isPdf(first))
        return QStringLiteral("PDF");
    if (isMovie(first))
        return QStringLiteral("Video");
    if (FileJobPlace::conforms(first, QStringLiteral("public.audio")))
        return QStringLiteral("Sound");
    if (FileJobPlace::conforms(first, QStringLiteral("public.archive")))
        return QStringLiteral("Archive");
    if (QFileInfo(pathOf(first)).suffix().toLower() == QStringLiteral("zip"))
        return QStringLiteral("Archive");
    return QStringLiteral("File");
}

FileFacts FileFacts::quick(const QList<QUrl>& files, bool promised)
{
    FileFacts facts;
    facts.ext = files.isEmpty() ? QString() : QFileInfo(pathOf(files.first())).suffix().toLower();
    facts.isImage = std::all_of(files.begin(), files.end(), isPicture);
    const QString provisional = facts.isImage ? QStringLiteral("A photo") : QStringLiteral("A file");
    if (promised) {
        facts.name = provisional;
        facts.line = QStringLiteral("Comes over when you let go");
        return facts;
    }
    const bool anyFolder = std::any_of(files.begin(), files.end(), FileJobPlace::isFolder);
    if (!anyFolder) {
        for (const QUrl& file : files)
            facts.bytes += FileJobPlace::size(file);
    }
    if (files.size() == 1)
        facts.name = QFileInfo(pathOf(files.first())).fileName();
    else
        facts.name = QString::number(files.size()) + (facts.isImage ? QStringLiteral(" photos") : QStringLiteral(" files"));
    facts.line = kindWord(files);
    if (facts.bytes >= 1)
        facts.line += kSeparator + FileJobPlace::size(facts.bytes);
    return facts;
}

FileFacts FileFacts::loaded(const QList<QUrl>& files, const FileFacts& into)
{
    return withCutout(previewed(files, into));
}

FileFacts FileFacts::withCutout(const FileFacts& facts)
{
    FileFacts with = facts;
    // Only a photo's own picture has a subject: a symbol standing in for a
    // picture that could not be read carries its type's icon names.
    if (with.isImage && with.picture && with.iconNames.isEmpty() && !with.cutout)
        with.cutout = cutoutOf(*with.picture);
    return with;
}

FileFacts FileFacts::previewed(const QList<QUrl>& files, const FileFacts& into)
{
    FileFacts facts = into;
    if (files.isEmpty())
        return facts;
    const QUrl& first = files.first();
    const QString path = pathOf(first);
    if (!QFileInfo::exists(path))
        return facts;
    // A named pipe or a device would hold the reader for ever: say what it is and read nothing.
    if (Platform::RegularFile::isSpecial(path)) {
        facts.line = QStringLiteral("That isn't a regular file.");
        return facts;
    }

    QString extra;
    bool decided = false;
    if (isPicture(first)) {
        if (const auto header = Platform::ImageLoad::header(path)) {
            decided = true;
            // Sides as the photo is shown: orientations 5 to 8 stand it on its side.
            if (header->width > 0 && header->height > 0)
                extra = QStringLiteral("%1 × %2").arg(header->uprightWidth()).arg(header->uprightHeight());
            const QImage thumbnail = Platform::ThumbnailService::picture(path, kPhotoSide);
            if (!thumbnail.isNull())
                facts.picture = shared(thumbnail);
        }
    }
    if (!decided && isPdf(first)) {
        const int firstPages = pageCount(path);
        if (firstPages >= 0) {
            decided = true;
            int pages = firstPages;
            if (files.size() > 1) {
                pages = 0;
                for (const QUrl& file : files) {
                    if (isPdf(file))
                        pages += std::max(0, pageCount(pathOf(file)));
                }
            }
            extra = count(pages, QStringLiteral("page"), QStringLiteral("pages"));
            if (firstPages > 0)
                facts.picture = shared(Platform::ThumbnailService::picture(path, kPageSide));
        }
    }
    if (!decided && isMovie(first)) {
        decided = true;
        if (const auto media = Platform::MediaProbe::read(path); media && std::isfinite(media->duration)
                                                                  && media->duration > 0)
            extra = duration(media->duration);
        if (const auto reader = Platform::VideoFrameReader::open(path)) {
            if (const auto frame = reader->frame(0.5); frame && !frame->isNull())
                facts.picture = shared(fitted(*frame, kPhotoSide).convertToFormat(QImage::Format_RGBA8888));
        }
    }
    if (!decided && FileJobPlace::isFolder(first)) {
        decided = true;
        const qint64 entries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
        extra = count(entries, QStringLiteral("item"), QStringLiteral("items"));
        facts.picture = icon(QStringLiteral("folder.fill"));
        facts.bytes = totalBytes(files);
    }
    if (!decided) {
        // A picture of what it holds, else one the desktop already made,
        // else its type's icon (drawn on the main thread), else our symbol.
        QImage thumbnail = Platform::ThumbnailService::picture(path, kIconSide);
        if (thumbnail.isNull())
            thumbnail = fitted(Platform::FileIcons::cachedThumbnail(path), kIconSide);
        if (!thumbnail.isNull()) {
            facts.picture = shared(thumbnail);
        } else {
            facts.picture = icon(iconFor(kindWord(files)));
            facts.iconNames = Platform::FileIcons::iconNames(path);
        }
    }

    QStringList parts{kindWord(files)};
    if (files.size() >= 2)
        parts.append(QString::number(files.size()) + QStringLiteral(" together"));
    if (facts.bytes >= 1)
        parts.append(FileJobPlace::size(facts.bytes));
    if (!extra.isEmpty())
        parts.append(extra);
    facts.line = parts.join(kSeparator);
    return facts;
}

QFuture<FileFacts> FileFacts::load(const QList<QUrl>& files, const FileFacts& into)
{
    return Platform::PromptTask::run([files, into] { return loaded(files, into); });
}

Picture FileFacts::cutoutOf(const QImage& of)
{
    if (of.isNull())
        return nullptr;
    const Platform::SubjectMask mask = Platform::SubjectCutout::mask(of);
    if (mask.status != Platform::SubjectMask::Status::found)
        return nullptr;
    return shared(Platform::SubjectCutout::apply(of, mask.mask));
}

qint64 FileFacts::totalBytes(const QList<QUrl>& of)
{
    qint64 sum = 0;
    for (const QUrl& item : of)
        sum += bytesIn(item);
    return sum;
}

qint64 FileFacts::bytesIn(const QUrl& in, int itemLimit)
{
    if (!FileJobPlace::isFolder(in))
        return FileJobPlace::size(in);
    qint64 sum = 0;
    int visited = 0;
    QDirIterator walk(pathOf(in), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (++visited > itemLimit)
            break;
        const QFileInfo info = walk.fileInfo();
        // A link counts as itself, not as what it points at; folders hold no bytes of their own.
        if (info.isFile() && !info.isSymLink())
            sum += info.size();
    }
    return sum;
}

} // namespace Catch
