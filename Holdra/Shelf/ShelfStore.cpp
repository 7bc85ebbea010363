#include "Holdra/Shelf/ShelfStore.h"

#include "Platform/Files/SetAside.h"

#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/KeptNames.h"
#include "Holdra/Shelf/PictureData.h"
#include "Holdra/Shelf/ShelfFile.h"
#include "Platform/Digest/Sha256.h"
#include "Platform/Files/FileTypes.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace Holdra {
namespace {

Q_LOGGING_CATEGORY(shelfLog, "com.tavrel.holdra")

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

bool readsAsUuid(const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(name).hasMatch();
}

bool isDirectory(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeAnything(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QString plural(int count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ShelfStore::ShelfStore(const QString& folder, bool immediate, QObject* parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)),
      m_thumbnails(QDir(QDir::cleanPath(folder)).filePath(QStringLiteral("Thumbs")), immediate),
      m_immediate(immediate)
{
    load();
}

bool ShelfStore::desktopBin(const QString& path) { return Platform::Trash::move(path).has_value(); }

QString ShelfStore::standardFolder() { return Platform::Paths::dataHome() + QStringLiteral("/Lumbet/Holdra"); }

QString ShelfStore::listPath() const { return QDir(m_folder).filePath(QStringLiteral("items.json")); }
QString ShelfStore::unreadablePath() const { return QDir(m_folder).filePath(QStringLiteral("items-unreadable.json")); }
QString ShelfStore::keptFolder() const { return QDir(m_folder).filePath(QStringLiteral("Kept")); }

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
    m_carried.clear();
    m_version = ShelfFile::currentVersion;
    m_extra = {};
    m_listLocked = false;
    setItems({});
    QFile file(listPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();

    const std::optional<ShelfFile> list = ShelfFile::decoded(bytes);
    if (!list) {
        m_foundUnreadable = true;
        // Set aside under a free name, never over an earlier one. If it
        // cannot be moved aside, it is never written over: the shelf works
        // on, but only in memory.
        // The newest damaged list takes "items-unreadable.json" (what one
        // looks at first); an older one moves on to the next free number.
        if (QFileInfo::exists(unreadablePath())) {
            int n = 2;
            QString older;
            do
                older = QDir(m_folder).filePath(QStringLiteral("items-unreadable %1.json").arg(n++));
            while (QFileInfo::exists(older));
            QFile::rename(unreadablePath(), older);
        }
        if (!Platform::SetAside::move(listPath(), QFileInfo(unreadablePath()).fileName())) {
            m_listLocked = true;
            qCWarning(shelfLog, "Holdra couldn't set its unreadable list aside: %s", std::strerror(errno));
        }
        return;
    }
    m_carried = list->carried;
    m_version = list->version;
    m_extra = list->extra;
    setItems(list->items);
    refresh();
    tidy();
}

void ShelfStore::save()
{
    const auto fail = [](const QString& why) {
        qCWarning(shelfLog, "Holdra couldn't save its list: %s", qUtf8Printable(why));
    };
    if (!m_saving)
        return;
    if (m_listLocked) {
        fail(QStringLiteral("the unreadable list in its place could not be set aside"));
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        fail(QStringLiteral("its folder could not be made"));
        return;
    }
    ShelfFile list;
    list.items = m_items;
    list.carried = m_carried;
    list.version = m_version;
    list.extra = m_extra;
    const QByteArray bytes = list.encoded();
    QSaveFile file(listPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail(file.errorString());
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        fail(file.errorString());
}

void ShelfStore::tidy()
{
    // Folders of entries this version could not read are theirs all the
    // same; an entry whose folder cannot be told means nothing is tidied.
    QSet<QString> inUse;
    for (const QJsonObject& entry : std::as_const(m_carried)) {
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            return;
        inUse.insert(FileLookups::canonicalPath(QFileInfo(path).path()));
    }
    for (const ShelfItem& item : std::as_const(m_items))
        if (item.kept)
            inUse.insert(FileLookups::canonicalPath(QFileInfo(item.path).path()));

    const QDir kept(keptFolder());
    if (kept.exists()) {
        const QStringList names = kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = kept.filePath(name);
            if (isKeptItemFolder(path) && !inUse.contains(FileLookups::canonicalPath(path)))
                QDir(path).removeRecursively();
        }
    }

    QSet<QUuid> ids;
    for (const ShelfItem& item : std::as_const(m_items))
        ids.insert(item.id);
    for (const QJsonObject& entry : std::as_const(m_carried)) {
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (readsAsUuid(id))
            ids.insert(QUuid::fromString(id));
    }
    m_thumbnails.tidy(ids);
}

// --- looking again ---------------------------------------------------------------

bool ShelfStore::follow(ShelfItem& item, const FileLookups::Resolution& found)
{
    bool changedOnDisk = false;
    item.missing = false;
    item.looking = false;
    if (FileLookups::canonicalPath(found.path) != FileLookups::canonicalPath(item.path)) {
        item.path = found.path;
        changedOnDisk = true;
    }
    const QString name = QFileInfo(found.path).fileName();
    if (name != item.name) {
        item.name = name;
        changedOnDisk = true;
        if (!item.kept)
            item.detail = describedKind(found.path, item.kind == ItemKind::folder);
    }
    if (found.newBookmark) {
        item.bookmark = *found.newBookmark;
        changedOnDisk = true;
    }
    return changedOnDisk;
}

bool ShelfStore::refresh()
{
    QList<ShelfItem> next = m_items;
    bool changedOnDisk = false;
    QList<std::pair<ShelfItem, QString>> toLookFor;
    for (ShelfItem& item : next) {
        std::optional<FileLookups::Resolution> found = FileLookups::resolveNearby(item);
        if (!found && !item.bookmark.isEmpty()) {
            if (m_immediate) {
                found = FileLookups::resolve(item, m_usualFolders);
            } else {
                // The bounded search reads thousands of entries: it runs on a
                // worker, once per item until the folder it was in changes.
                const QString stamp = FileLookups::searchStamp(item);
                const auto searched = m_searched.constFind(item.id);
                if (searched != m_searched.constEnd() && *searched == stamp) {
                    item.missing = true;
                    item.looking = false;
                } else {
                    item.looking = true;
                    toLookFor.append({item, stamp});
                }
                continue;
            }
        }
        if (!found) {
            item.missing = true;
            item.looking = false;
            continue;
        }
        m_searched.remove(item.id);
        changedOnDisk = follow(item, *found) || changedOnDisk;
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
    const QUuid id = item.id;
    (void)QtConcurrent::run([item, folders = m_usualFolders] { return FileLookups::resolve(item, folders); })
        .then(this, [this, id, stamp](const std::optional<FileLookups::Resolution>& found) {
            // A search that was over at once would answer inside refresh():
            // the answer always waits for the event loop instead.
            QMetaObject::invokeMethod(
                this, [this, id, stamp, found] { searched(id, stamp, found); }, Qt::QueuedConnection);
        });
}

void ShelfStore::searched(const QUuid& id, const QString& stamp, const std::optional<FileLookups::Resolution>& found)
{
    m_searching.remove(id);
    QList<ShelfItem> next = m_items;
    const auto it = std::find_if(next.begin(), next.end(), [&](const ShelfItem& each) { return each.id == id; });
    if (it == next.end())
        return;
    bool changedOnDisk = false;
    if (found) {
        m_searched.remove(id);
        changedOnDisk = follow(*it, *found);
    } else {
        m_searched.insert(id, stamp);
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

bool ShelfStore::isKeptPath(const QString& path) const
{
    return FileLookups::canonicalPath(path).startsWith(FileLookups::canonicalPath(keptFolder()) + u'/');
}

bool ShelfStore::isKept(const QUrl& url) const { return url.isLocalFile() && isKeptPath(url.toLocalFile()); }

bool ShelfStore::isKeptItemFolder(const QString& path) const
{
    return readsAsUuid(QFileInfo(path).fileName())
           && FileLookups::canonicalPath(QFileInfo(path).path()) == FileLookups::canonicalPath(keptFolder());
}

DragOperations ShelfStore::dragOperations(const QList<QUuid>& ids) const
{
    QList<ShelfItem> dragged;
    for (const ShelfItem& item : m_items)
        if (ids.contains(item.id) && item.present())
            dragged << item;
    if (dragged.isEmpty())
        return {};
    const bool allOwn = std::all_of(dragged.begin(), dragged.end(),
                                    [this](const ShelfItem& item) { return item.kept && isKeptPath(item.path); });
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
    if (!isKeptPath(path))
        return;
    // Often the only copy of what was dropped: it goes to the bin, so a slip
    // can be undone from the file manager. A bin that refuses it leaves the
    // old way, deleting it, rather than a file nothing points at.
    if (!QFileInfo::exists(path) || !m_bin(path)) {
        if (QFileInfo::exists(path))
            qWarning("The shelf's own file %s could not go to the bin; it was deleted.", qPrintable(path));
        removeAnything(path);
    }
    const QString parent = QFileInfo(path).path();
    if (isKeptItemFolder(parent)) {
        const QDir folder(parent);
        if (folder.exists()
            && folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            QDir().rmdir(parent);
    }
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

std::optional<ShelfStore::Written> ShelfStore::writeKept(const QString& baseName, const QString& extension,
                                                         const QByteArray& bytes)
{
    QSet<QString> taken;
    for (const ShelfItem& item : std::as_const(m_items))
        if (item.kept)
            taken.insert(item.name.toLower());

    Written written;
    written.id = QUuid::createUuid();
    const QString folder = QDir(keptFolder()).filePath(ShelfItem::idText(written.id));
    written.path = QDir(folder).filePath(KeptNames::freeName(baseName, extension, taken));
    const auto fail = [&]() -> std::optional<Written> {
        QDir(folder).removeRecursively();
        return std::nullopt;
    };
    if (!QDir().mkpath(folder))
        return fail();
    QSaveFile file(written.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail();
    }
    if (!file.commit())
        return fail();
    const std::optional<QByteArray> bookmark = FileBookmark::make(written.path);
    if (!bookmark)
        return fail();
    written.bookmark = *bookmark;
    return written;
}

ShelfItem ShelfStore::keep(const Written& written, ItemKind kind, const QString& detail, const QString& fingerprint)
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
    const std::optional<Written> written = writeKept(base, QStringLiteral("txt"), bytes);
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
    const std::optional<Written> written = writeKept(QStringLiteral("Image"), picture->extension, picture->bytes);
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
    const std::optional<Written> written = writeKept(base, QStringLiteral("webloc"), contents);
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
    const QString folder = QDir(keptFolder()).filePath(ShelfItem::idText(QUuid::createUuid()));
    if (!QDir().mkpath(folder))
        return std::nullopt;
    return QUrl::fromLocalFile(folder + u'/');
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
