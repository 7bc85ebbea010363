#pragma once

#include "Holdra/Shelf/DragOperations.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/Incoming.h"
#include "Holdra/Shelf/KeptFolder.h"
#include "Holdra/Shelf/SavedList.h"
#include "Holdra/Shelf/ShelfItem.h"
#include "Holdra/Shelf/Thumbnails.h"
#include "Platform/Threads/LooseThreads.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace Holdra {

// The shelf's one source of truth: the ordered list of items (newest first),
// its folder on disk, and every operation that changes the list.
//
// Two sorts of item live here: the user's files and folders, which the shelf
// only points at and never copies, moves, changes or deletes; and the shelf's
// own files (kept items: dropped text, pictures, links and promised files),
// which live in folders of their own under "Kept" and go when their item goes.
//
// Folder layout: "items.json" (the list, written atomically after every
// change), "items-unreadable.json" (a list that could not be read, set aside
// at load; the newest always, an older one moving on to
// "items-unreadable 2.json" and so on),
// "Kept/<UUID>/<file>" and "Thumbs/<UUID>.png".
//
// Used on the main thread only; nothing here fails outward: input that cannot
// be used is passed over, and what the folder on disk refuses (the list, a
// kept snippet) is said in the program's log with the reason.
class ShelfStore : public QObject {
    Q_OBJECT
public:
    // immediate is handed to the thumbnails (pictures made at once). Creates
    // nothing on disk; loads at once.
    ShelfStore(const QString& folder, bool immediate, QObject* parent = nullptr);

    // Where a file that moved away is looked for, instead of the user's home,
    // Desktop, Documents and Downloads (self-tests and sample shelves).
    void setUsualFolders(const QStringList& folders) { m_usualFolders = folders; }

    // Where the shelf's own files go when their items leave: true when the
    // file was put there. The desktop's bin unless a caller (a self-test) gives its own.
    using Bin = std::function<bool(const QString& path)>;
    void setBin(Bin bin) { m_bin = std::move(bin); }
    static bool desktopBin(const QString& path);

    // Off, the store keeps every change in memory and writes nothing (a
    // sample shelf that outlives its folder).
    void setSaving(bool on) { m_saving = on; }

    // The shelf folder of the running program: the data home's "Lumbet/Holdra".
    static QString standardFolder();

    const QList<ShelfItem>& items() const { return m_items; }
    QString folder() const { return m_folder; }
    Thumbnails& thumbnails() { return m_thumbnails; }
    // The saved list existed but could not be read (it was set aside).
    bool foundUnreadable() const { return m_list.foundUnreadable(); }

    // Reads the saved list afresh, as at a start.
    void load();
    // Writes the whole list to "items.json". Called after every change.
    void save();
    // Looks again at every item: follows renamed and moved files, marks gone
    // ones missing; saves only what is worth saving. The user's files may lie
    // on a share whose server stopped answering, so the running shelf looks
    // on a thread of its own that nobody waits for, and the list changes
    // when the look answers (itemsChanged); a refresh asked meanwhile is made
    // once that look is over, so looks stuck on a share never pile up.
    // Immediate stores look at once. True when the list changed here and now.
    // A file that only the bounded search could find is looked for on such a
    // thread too (immediate stores search at once): the item shows as looking
    // until the answer comes, and a search that found nothing is not made
    // again until the folder the file was in changes.
    bool refresh();
    // Whether a search for a moved file is still under way.
    bool lookingForAny() const;
    // Whether a refresh's look is still under way.
    bool isRefreshing() const { return m_refreshing; }

    // Puts the user's files and folders on the shelf (by reference). Gives
    // the new items; files already on the shelf are passed over.
    QList<ShelfItem> addFiles(const QList<QUrl>& files);

    std::optional<ShelfItem> item(const QUuid& id) const;
    // The file URL of an item that is present.
    std::optional<QUrl> url(const QUuid& id) const;
    // The items that are not missing, in shelf order.
    QList<QUuid> presentIDs() const;

    // Takes items off the shelf. Their kept files go too, unless keepingFiles
    // (items dragged out and dropped elsewhere, whose files the taker may
    // still be reading: the next start tidies them away).
    void remove(const QSet<QUuid>& ids, bool keepingFiles);
    void clear();

    // Whether the URL lies inside the shelf's own "Kept" folder.
    bool isKept(const QUrl& url) const;
    // What a drag of these items may do: copy only for the shelf's own
    // snippets, anything but delete for the user's files; nothing at all
    // for nothing present.
    DragOperations dragOperations(const QList<QUuid>& ids) const;

    // Kept snippets: each gives the new item, the same snippet already on the
    // shelf, or none when refused.
    std::optional<ShelfItem> addText(const QString& text);
    std::optional<ShelfItem> addImage(const QByteArray& bytes);
    std::optional<ShelfItem> addLink(const QUrl& address);
    // A whole drop: files first, then its text, picture or link. Gives the
    // items that are new on the shelf, in shelf order.
    QList<ShelfItem> add(const QList<Incoming>& drop);

    // A fresh, empty kept folder for one promised file; none when it can't be made.
    std::optional<QUrl> newKeptFolder();
    // Takes a promised file that arrived inside "Kept" as a kept item.
    std::optional<ShelfItem> adoptPromised(const QUrl& file);

signals:
    // After every change of items().
    void itemsChanged();
    // A refresh's look has answered and what it found is in items().
    void refreshed();

private:
    void setItems(const QList<ShelfItem>& items);
    void insertAtTop(const QList<ShelfItem>& items);
    void tidy();
    void deleteKeptFile(const ShelfItem& item);
    // What a look at one item's file found, with all that following it
    // needs from the disk.
    struct Sighting {
        std::optional<FileLookups::Resolution> found;
        QString kind;   // what the found file is, for an item whose name changed
        QString stamp;  // not found nearby: what the bounded search depends on
    };
    using Sightings = QHash<QUuid, Sighting>;
    static Sighting sight(const ShelfItem& item, const std::optional<QStringList>& searching);
    static Sightings sightAll(const QList<ShelfItem>& items, const std::optional<QStringList>& searching);
    bool apply(const QList<ShelfItem>& looked, const Sightings& sightings);
    static bool follow(ShelfItem& item, const Sighting& sighting);
    void lookFor(const ShelfItem& item, const QString& stamp);
    void searched(const ShelfItem& looked, const QString& stamp, const Sighting& sighting);

    // The steps kept snippets share.
    std::optional<ShelfItem> sameSnippet(const QString& fingerprint);
    std::optional<KeptFolder::Written> writeKept(const QString& baseName, const QString& extension,
                                                 const QByteArray& bytes);
    ShelfItem keep(const KeptFolder::Written& written, ItemKind kind, const QString& detail,
                   const QString& fingerprint);

    QString m_folder;
    Thumbnails m_thumbnails;
    SavedList m_list;
    KeptFolder m_kept;
    QList<ShelfItem> m_items;
    QStringList m_usualFolders;
    Bin m_bin = &ShelfStore::desktopBin;
    bool m_saving = true;
    bool m_immediate = false;
    QHash<QUuid, QString> m_searched;  // searches that found nothing, by the folder's stamp then
    QSet<QUuid> m_searching;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    // Last: it goes first, so no look's answer comes once the rest has gone.
    Platform::LooseThreads m_looks;
};

} // namespace Holdra
