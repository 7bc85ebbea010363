#include "Holdra/Shelf/Thumbnails.h"

#include "Holdra/Shelf/FileIcon.h"
#include "Holdra/Shelf/ShelfItem.h"
#include "Holdra/Shelf/ShelfLog.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Files/StoreFile.h"
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <cerrno>

namespace Holdra {
namespace {

std::optional<QByteArray> pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}


// The shelves' pictures of their items, made one at a time.
Platform::LooseThreads::Lane& pictureMaking()
{
    static Platform::LooseThreads::Lane lane("the shelf's pictures", 1);
    return lane;
}

std::optional<QUuid> uuidFromName(const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(name).hasMatch())
        return std::nullopt;
    return QUuid::fromString(name);
}

} // namespace

Thumbnails::Thumbnails(const QString& folder, bool immediate, QObject* parent)
    : QObject(parent), m_folder(folder), m_immediate(immediate), m_queue(pictureMaking())
{
}

// Pictures not yet begun are not wanted any more, and the one being made is
// left to end on its own.
Thumbnails::~Thumbnails() = default;

QString Thumbnails::fileOf(const QUuid& id) const { return QDir(m_folder).filePath(ShelfItem::idText(id) + ".png"); }

void Thumbnails::bump()
{
    ++m_version;
    emit versionChanged(m_version);
}

QImage Thumbnails::image(const QUuid& id)
{
    if (const auto cached = m_cache.constFind(id); cached != m_cache.cend())
        return *cached;
    if (m_absent.contains(id))
        return {};
    // Read as a store file is: what is no picture of ours is never waited on.
    QImage image;
    const Platform::StoreFile::Contents contents = Platform::StoreFile::read(fileOf(id));
    if (contents.state != Platform::StoreFile::State::read || !image.loadFromData(contents.bytes, "PNG") ||
        image.isNull()) {
        m_absent.insert(id);
        return {};
    }
    m_cache.insert(id, image);
    return image;
}

void Thumbnails::request(const QUuid& id, const QUrl& file)
{
    const quint64 number = ++m_requests;
    m_pending.insert(id, number);
    if (m_immediate) {
        write(picture(file), id, number);
        return;
    }
    m_queue.start([file] { return picture(file); },
                  [this, id, number](const std::optional<QByteArray>& png) { write(png, id, number); });
}

void Thumbnails::write(const std::optional<QByteArray>& png, const QUuid& id, quint64 request)
{
    // Forgotten meanwhile, or a newer request is on its way: drop this one.
    const auto pending = m_pending.constFind(id);
    if (pending == m_pending.cend() || *pending != request)
        return;
    m_pending.remove(id);
    if (!png)
        return;
    QImage image;
    if (!image.loadFromData(*png, "PNG"))
        return;
    if (m_saving) {
        // The picture is shown all the same; only the next start goes without it.
        QString why;
        errno = 0;
        if (!QDir().mkpath(m_folder))
            why = Platform::PlainReason::of(errno);
        else if (const auto failure = Platform::SavedFile::write(fileOf(id), *png))
            why = failure->reason();
        if (!why.isEmpty())
            qCWarning(shelfLog, "Holdra couldn't save the thumbnail %s: %s", qUtf8Printable(fileOf(id)),
                      qUtf8Printable(why));
    }
    m_cache.insert(id, image);
    m_absent.remove(id);
    bump();
}

void Thumbnails::forget(const QUuid& id)
{
    m_pending.remove(id);
    m_cache.remove(id);
    m_absent.remove(id);
    QFile::remove(fileOf(id));
    bump();
}

void Thumbnails::tidy(const QSet<QUuid>& keeping)
{
    const QDir dir(m_folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".png")))
            continue;
        const std::optional<QUuid> id = uuidFromName(name.chopped(4));
        if (id && !keeping.contains(*id))
            QFile::remove(dir.filePath(name));
    }
}

std::optional<QByteArray> Thumbnails::picture(const QUrl& file)
{
    const QString path = file.toLocalFile();
    if (Platform::ThumbnailService::knows(path)) {
        const QImage thumbnail = Platform::ThumbnailService::picture(path, pictureSide);
        if (!thumbnail.isNull())
            return pngOf(thumbnail);
        // A picture that cannot be read gets the icon, like any other file.
    }
    return draw(FileIcon::draw(path, iconSide), iconSide);
}

std::optional<QByteArray> Thumbnails::draw(const QImage& picture, int side)
{
    if (picture.isNull() || side <= 0)
        return std::nullopt;
    QImage square(side, side, QImage::Format_RGBA8888_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(0, 0, side, side), picture, QRectF(picture.rect()));
    painter.end();
    return pngOf(square.convertToFormat(QImage::Format_RGBA8888));
}

} // namespace Holdra
