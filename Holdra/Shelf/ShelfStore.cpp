#include "Holdra/Shelf/ShelfStore.h"

#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/KeptNames.h"
#include "Holdra/Shelf/PictureData.h"
#include "Holdra/Shelf/ShelfLog.h"
#include "Platform/Digest/Sha256.h"
#include "Platform/Files/FileTypes.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace Holdra {
namespace {

// A folder that stands for one thing, the way the other platform's bundles
// do (a folder copied from such a system stays whole): what it is, in words.
std::optional<QString> packageKind(const QString& path)
{
    static const QHash<QString, QString> kinds{{QStringLiteral("app"), QStringLiteral("Application")},
                                               {QStringLiteral("bundle"), QStringLiteral("Bundle")},
                                               {QStringLiteral("framework"), QStringLiteral("Framework")},
                                               {QStringLiteral("plugin"), QStringLiteral("Plug-in")}};
    const QFileInfo info(path);
    if (!info.isDir())
        return std::nullopt;
    if (const auto found = kinds.constFind(info.suffix().toLower()); found != kinds.constEnd())
        return *found;
    return std::nullopt;
}

QString describedKind(const QString& path, bool folder)
{
    if (const std::optional<QString> package = packageKind(path))
        return *package;
    return FileLookups::kindDescription(path, folder);
}

bool isDirectory(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The shelves' looks at the user's files: each may wait for good on a share
// whose server stopped, holding one of these threads while it does.
Platform::LooseThreads::Lane& looks()
{
    static Platform::LooseThreads::Lane lane("the shelf's looks at its files", 4);
    return lane;
}

QString plural(int count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ShelfStore::ShelfStore(const QString& folder, bool immediate, QObject* parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)),
      m_thumbnails(QDir(QDir::cleanPath(folder)).filePath(QStringLiteral("Thumbs")), immediate),
      m_list(QDir::cleanPath(folder)), m_kept(QDir::cleanPath(folder)), m_immediate(immediate),
      m_looks(looks())
{
    load();
}

bool ShelfStore::desktopBin(const QString& path) { return Platform::Trash::move(path).has_value(); }

QString ShelfStore::standardFolder() { return Platform::Paths::dataHome() + QStringLiteral("/Lumbet/Holdra"); }

void ShelfStore::setItems(const QList<ShelfItem>& items)
{
    if (items == m_items)
        return;
    m_items = items;
    emit itemsChanged();
}

void ShelfStore::insertAtTop(const QList<ShelfItem>& items)
{
    QList<ShelfItem> next = items;
    next += m_items;
    setItems(next);
}

// --- loading and saving ----------------------------------------------------------

void ShelfStore::load()
{
    setItems({});
    const std::optional<QList<ShelfItem>> items = m_list.read();
    m_thumbnails.setSaving(!m_list.inMemoryOnly());
    if (!items)
        return;
    setItems(*items);
    refresh();
    tidy();
}

void ShelfStore::save()
{
    if (m_saving)
        m_list.write(m_items);
}

void ShelfStore::tidy()
{
    // Folders of entries this version could not read are theirs all the
    // same; an entry whose folder cannot be told means nothing is tidied.
    QSet<QString> inUse;
    for (const QJsonObject& entry : m_list.carried()) {
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            return;
        inUse.insert(FileLookups::canonicalPath(QFileInfo(path).path()));
    }
    for (const ShelfItem& item : std::as_const(m_items))
        if (item.kept)
            inUse.insert(FileLookups::canonicalPath(QFileInfo(item.path).path()));

    m_kept.removeUnused(inUse);

    QSet<QUuid> ids;
    for (const ShelfItem& item : std::as_const(m_items))
        ids.insert(item.id);
    for (const QJsonObject& entry : m_list.carried()) {
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (KeptFolder::readsAsId(id))
            ids.insert(QUuid::fromString(id));
    }
    m_thumbnails.tidy(ids);
}

// --- looking again ---------------------------------------------------------------

ShelfStore::Sighting ShelfStore::sight(const ShelfItem& item, const std::optional<QStringList>& searching)
{
    Sighting sighting;
    sighting.found = FileLookups::resolveNearby(item);
    if (!sighting.found && !item.bookmark.isEmpty()) {
        if (searching)
            sighting.found = FileLookups::resolve(item, *searching);
        else
            sighting.stamp = FileLookups::searchStamp(item);
    }
    if (sighting.found && !item.kept && QFileInfo(sighting.found->path).fileName() != item.name)
        sighting.kind = describedKind(sighting.found->path, item.kind == ItemKind::folder);
    return sighting;
}

ShelfStore::Sightings ShelfStore::sightAll(const QList<ShelfItem>& items, const std::optional<QStringList>& searching)
{
    Sightings sightings;
    for (const ShelfItem& item : items)
        sightings.insert(item.id, sight(item, searching));
    return sightings;
}

bool ShelfStore::follow(ShelfItem& item, const Sighting& sighting)
{
    const FileLookups::Resolution& found = *sighting.found;
    bool changedOnDisk = false;
    item.missing = false;
    item.looking = false;
    if (found.moved) {
        item.path = found.path;
        changedOnDisk = true;
    }
    const QString name = QFileInfo(found.path).fileName();
    if (name != item.name) {
        item.name = name;
        changedOnDisk = true;
        if (!item.kept)
            item.detail = sighting.kind;
    }
    if (found.newBookmark) {
        item.bookmark = *found.newBookmark;
        changedOnDisk = true;
    }
    return changedOnDisk;
}

bool ShelfStore::refresh()
{
    if (m_immediate)
        return apply(m_items, sightAll(m_items, m_usualFolders));
    if (m_refreshing) {
        m_refreshAgain = true;
        return false;
    }
    m_refreshing = true;
    const QList<ShelfItem> looked = m_items;
    m_looks.start([looked] { return sightAll(looked, std::nullopt); },
                  [this, looked](const Sightings& sightings) {
                      m_refreshing = false;
                      apply(looked, sightings);
                      emit refreshed();
                      if (std::exchange(m_refreshAgain, false))
                          refresh();
                  });
    return false;
}

bool ShelfStore::apply(const QList<ShelfItem>& looked, const Sightings& sightings)
{
    // An item that changed or came while its file was looked at waits for
    // the next look.
    QHash<QUuid, const ShelfItem*> asLooked;
    for (const ShelfItem& item : looked)
        asLooked.insert(item.id, &item);
    QList<ShelfItem> next = m_items;
    bool changedOnDisk = false;
    QList<std::pair<ShelfItem, QString>> toLookFor;
    for (ShelfItem& item : next) {
        const auto sighting = sightings.constFind(item.id);
        const ShelfItem* was = asLooked.value(item.id);
        if (sighting == sightings.constEnd() || !was || was->path != item.path || was->bookmark != item.bookmark)
            continue;
        if (!sighting->found && !item.bookmark.isEmpty() && !m_immediate) {
            // The bounded search reads thousands of entries: it runs on a
            // thread of its own, once per item until the folder it was in changes.
            const auto searched = m_searched.constFind(item.id);
            if (searched != m_searched.constEnd() && *searched == sighting->stamp) {
                item.missing = true;
                item.looking = false;
            } else {
                item.looking = true;
                toLookFor.append({item, sighting->stamp});
            }
            continue;
        }
        if (!sighting->found) {
            item.missing = true;
            item.looking = false;
            continue;
        }
        m_searched.remove(item.id);
        changedOnDisk = follow(item, *sighting) || changedOnDisk;
    }
    const bool changed = next != m_items;
    if (changed) {
        setItems(next);
        if (changedOnDisk)
            save();
    }
    for (const auto& [item, stamp] : std::as_const(toLookFor))
        lookFor(item, stamp);
    return changed;
}

void ShelfStore::lookFor(const ShelfItem& item, const QString& stamp)
{
    if (m_searching.contains(item.id))
        return;
    m_searching.insert(item.id);
    m_looks.start([item, folders = m_usualFolders] { return sight(item, folders); },
                  [this, item, stamp](const Sighting& sighting) { searched(item, stamp, sighting); });
}

void ShelfStore::searched(const ShelfItem& looked, const QString& stamp, const Sighting& sighting)
{
    m_searching.remove(looked.id);
    QList<ShelfItem> next = m_items;
    const auto it = std::find_if(next.begin(), next.end(), [&](const ShelfItem& each) { return each.id == looked.id; });
    if (it == next.end() || it->path != looked.path || it->bookmark != looked.bookmark)
        return;
    bool changedOnDisk = false;
    if (sighting.found) {
        m_searched.remove(looked.id);
        changedOnDisk = follow(*it, sighting);
    } else {
        m_searched.insert(looked.id, stamp);
        it->missing = true;
        it->looking = false;
    }
    if (next == m_items)
        return;
    setItems(next);
    if (changedOnDisk)
        save();
}

bool ShelfStore::lookingForAny() const
{
    return !m_searching.isEmpty();
}

// --- the user's files ------------------------------------------------------------

QList<ShelfItem> ShelfStore::addFiles(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return {};
    refresh();

    QList<ShelfItem> made;
    for (const QUrl& url : files) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
        if (!FileLookups::exists(path))
            continue;
        const bool directory = isDirectory(path);

        bool already = false;
        for (const QList<ShelfItem>* list : {&m_items, &made}) {
            for (const ShelfItem& item : *list) {
                if (item.present() && FileLookups::sameFile(item.path, path)) {
                    already = true;
                    break;
                }
            }
            if (already)
                break;
        }
        if (already)
            continue;

        const std::optional<QByteArray> bookmark = FileBookmark::make(path);
        if (!bookmark)
            continue;
        ShelfItem item;
        item.id = QUuid::createUuid();
        const bool package = packageKind(path).has_value();
        item.kind = directory && !package ? ItemKind::folder : ItemKind::file;
        item.name = QFileInfo(path).fileName();
        item.detail = describedKind(path, directory);
        item.bookmark = *bookmark;
        item.path = path;
        made.append(item);
    }
    if (made.isEmpty())
        return {};
    insertAtTop(made);
    save();
    for (const ShelfItem& item : std::as_const(made))
        m_thumbnails.request(item.id, QUrl::fromLocalFile(item.path));
    return made;
}

// --- queries ---------------------------------------------------------------------

std::optional<ShelfItem> ShelfStore::item(const QUuid& id) const
{
    for (const ShelfItem& item : m_items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

std::optional<QUrl> ShelfStore::url(const QUuid& id) const
{
    const std::optional<ShelfItem> found = item(id);
    if (!found || !found->present())
        return std::nullopt;
    return QUrl::fromLocalFile(found->path);
}

QList<QUuid> ShelfStore::presentIDs() const
{
    QList<QUuid> ids;
    for (const ShelfItem& item : m_items)
        if (item.present())
            ids << item.id;
    return ids;
}

bool ShelfStore::isKept(const QUrl& url) const { return url.isLocalFile() && m_kept.contains(url.toLocalFile()); }

DragOperations ShelfStore::dragOperations(const QList<QUuid>& ids) const
{
    QList<ShelfItem> dragged;
    for (const ShelfItem& item : m_items)
        if (ids.contains(item.id) && item.present())
            dragged << item;
    if (dragged.isEmpty())
        return {};
    const bool allOwn = std::all_of(dragged.begin(), dragged.end(),
                                    [this](const ShelfItem& item) { return item.kept && m_kept.contains(item.path); });
    if (allOwn)
        return {DragOperations::copy};
    return {DragOperations::copy | DragOperations::link | DragOperations::generic | DragOperations::move};
}

// --- removing --------------------------------------------------------------------

void ShelfStore::deleteKeptFile(const ShelfItem& item)
{
    if (!item.kept)
        return;
    const std::optional<FileLookups::Resolution> found = FileLookups::resolve(item, m_usualFolders);
    const QString path = found ? found->path : item.path;
    if (m_kept.contains(path))
        m_kept.discard(path, m_bin);
}

void ShelfStore::remove(const QSet<QUuid>& ids, bool keepingFiles)
{
    QList<ShelfItem> leaving;
    QList<ShelfItem> staying;
    for (const ShelfItem& item : std::as_const(m_items))
        (ids.contains(item.id) ? leaving : staying).append(item);
    if (leaving.isEmpty())
        return;
    for (const ShelfItem& item : std::as_const(leaving)) {
        if (!keepingFiles)
            deleteKeptFile(item);
        m_thumbnails.forget(item.id);
    }
    setItems(staying);
    save();
}

void ShelfStore::clear()
{
    QSet<QUuid> all;
    for (const ShelfItem& item : std::as_const(m_items))
        all.insert(item.id);
    remove(all, false);
}

// --- kept snippets ---------------------------------------------------------------

std::optional<ShelfItem> ShelfStore::sameSnippet(const QString& fingerprint)
{
    for (const ShelfItem& item : std::as_const(m_items)) {
        if (!item.kept || item.fingerprint != fingerprint)
            continue;
        if (item.present())
            return item;
        // Dropped again after its file went: the new drop takes its place.
        const QUuid gone = item.id;
        remove({gone}, false);
        break;
    }
    return std::nullopt;
}

std::optional<KeptFolder::Written> ShelfStore::writeKept(const QString& baseName, const QString& extension,
                                                        const QByteArray& bytes)
{
    QSet<QString> taken;
    for (const ShelfItem& item : std::as_const(m_items))
        if (item.kept)
            taken.insert(item.name.toLower());
    QString why;
    std::optional<KeptFolder::Written> written = m_kept.write(baseName, extension, bytes, taken, &why);
    // The drop is passed over, as input that cannot be used is; the log says why.
    if (!written)
        qCWarning(shelfLog, "Holdra couldn't keep %s on the shelf: %s",
                  qUtf8Printable(KeptNames::freeName(baseName, extension, taken)), qUtf8Printable(why));
    return written;
}

ShelfItem ShelfStore::keep(const KeptFolder::Written& written, ItemKind kind, const QString& detail,
                           const QString& fingerprint)
{
    ShelfItem item;
    item.id = written.id;
    item.kind = kind;
    item.name = QFileInfo(written.path).fileName();
    item.detail = detail;
    item.bookmark = written.bookmark;
    item.path = written.path;
    item.kept = true;
    item.fingerprint = fingerprint;
    insertAtTop({item});
    save();
    m_thumbnails.request(item.id, QUrl::fromLocalFile(item.path));
    return item;
}

std::optional<ShelfItem> ShelfStore::addText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    const int characters = KeptNames::characterCount(text);
    const QString base = KeptNames::textBaseName(trimmed);
    const QString fingerprint = QStringLiteral("text:") + KeptNames::hexDigest(Platform::Sha256::of(bytes));

    refresh();
    if (std::optional<ShelfItem> same = sameSnippet(fingerprint))
        return same;
    const std::optional<KeptFolder::Written> written = writeKept(base, QStringLiteral("txt"), bytes);
    if (!written)
        return std::nullopt;
    return keep(*written, ItemKind::text, QStringLiteral("Text · ") + plural(characters, QStringLiteral("character")),
                fingerprint);
}

std::optional<ShelfItem> ShelfStore::addImage(const QByteArray& bytes)
{
    const std::optional<PictureData> picture = PictureData::from(bytes);
    if (!picture)
        return std::nullopt;
    // The bytes as dropped, so the same TIFF dropped twice is one item.
    const QString fingerprint = QStringLiteral("image:") + KeptNames::hexDigest(Platform::Sha256::of(bytes));

    refresh();
    if (std::optional<ShelfItem> same = sameSnippet(fingerprint))
        return same;
    const std::optional<KeptFolder::Written> written =
        writeKept(QStringLiteral("Image"), picture->extension, picture->bytes);
    if (!written)
        return std::nullopt;
    return keep(*written, ItemKind::image,
                QStringLiteral("Image · %1 × %2").arg(picture->width).arg(picture->height), fingerprint);
}

std::optional<ShelfItem> ShelfStore::addLink(const QUrl& address)
{
    if (!address.isValid() || address.isLocalFile() || address.scheme().isEmpty())
        return std::nullopt;
    const bool mail = address.scheme().toLower() == u"mailto";
    if (!mail && address.host().isEmpty())
        return std::nullopt;
    const QByteArray contents = Incoming::weblocContents(address);
    if (contents.isEmpty())
        return std::nullopt;

    QString site = address.host();
    if (site.isEmpty())
        site = address.toString(QUrl::FullyEncoded).mid(address.scheme().size() + 1);
    if (site.startsWith(QStringLiteral("www.")))
        site = site.mid(4);
    const QString base = KeptNames::safeFileName(site, QStringLiteral("Link"), KeptNames::limit);
    const QString path = address.path(QUrl::FullyDecoded);
    const QString detail = (path.isEmpty() || path == u"/") ? QStringLiteral("Link") : QStringLiteral("Link · ") + path;
    const QString fingerprint = QStringLiteral("link:") + address.toString(QUrl::FullyEncoded);

    refresh();
    if (std::optional<ShelfItem> same = sameSnippet(fingerprint))
        return same;
    const std::optional<KeptFolder::Written> written = writeKept(base, QStringLiteral("webloc"), contents);
    if (!written)
        return std::nullopt;
    return keep(*written, ItemKind::link, detail, fingerprint);
}

QList<ShelfItem> ShelfStore::add(const QList<Incoming>& drop)
{
    QSet<QUuid> before;
    for (const ShelfItem& item : std::as_const(m_items))
        before.insert(item.id);

    QList<QUrl> files;
    for (const Incoming& incoming : drop)
        if (incoming.kind == Incoming::Kind::file)
            files << incoming.url;
    addFiles(files);
    for (const Incoming& incoming : drop) {
        switch (incoming.kind) {
        case Incoming::Kind::file:
            break;
        case Incoming::Kind::text:
            addText(incoming.text);
            break;
        case Incoming::Kind::image:
            addImage(incoming.image);
            break;
        case Incoming::Kind::link:
            addLink(incoming.url);
            break;
        }
    }

    QList<ShelfItem> added;
    for (const ShelfItem& item : std::as_const(m_items))
        if (!before.contains(item.id))
            added << item;
    return added;
}

std::optional<QUrl> ShelfStore::newKeptFolder()
{
    QString why;
    std::optional<QUrl> folder = m_kept.newItemFolder(&why);
    // The promised file is passed over, as a drop that cannot be kept is; the log says why.
    if (!folder)
        qCWarning(shelfLog, "Holdra couldn't make a folder for a dropped file: %s", qUtf8Printable(why));
    return folder;
}

std::optional<ShelfItem> ShelfStore::adoptPromised(const QUrl& file)
{
    if (!isKept(file))
        return std::nullopt;
    QString path = QDir::cleanPath(file.toLocalFile());
    if (!FileLookups::exists(path))
        return std::nullopt;
    const bool directory = isDirectory(path);
    const std::optional<QByteArray> bookmark = FileBookmark::make(path);
    if (!bookmark)
        return std::nullopt;

    ItemKind kind = ItemKind::file;
    if (directory)
        kind = ItemKind::folder;
    else if (Platform::FileTypes::conforms(Platform::FileTypes::forExtension(QFileInfo(path).suffix()),
                                           QStringLiteral("public.image")))
        kind = ItemKind::image;

    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.name = QFileInfo(path).fileName();
    item.detail = FileLookups::kindDescription(path, directory);
    item.bookmark = *bookmark;
    item.path = path;
    item.kept = true;
    insertAtTop({item});
    save();
    m_thumbnails.request(item.id, QUrl::fromLocalFile(path));
    return item;
}

} // namespace Holdra
