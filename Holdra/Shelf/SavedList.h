#pragma once

#include "Holdra/Shelf/ShelfItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace Holdra {

// The shelf's list on disk: "items.json" in the shelf folder, written
// atomically (a link in its place is replaced, never written through). A
// list that cannot be read (not a list, a folder, a pipe, a file we may not
// read or one past any size of ours) is set aside at load as
// "items-unreadable.json" (an older one moving on to
// "items-unreadable 2.json" and so on); one that cannot be set aside is
// never written over. What the list holds that this version cannot read
// (entries, its version, top-level keys) is written back as it was.
class SavedList {
public:
    explicit SavedList(const QString& folder);

    // Reads the list afresh: its items, or none when there is no list or it
    // could not be read (it was set aside).
    std::optional<QList<ShelfItem>> read();
    // Writes the items with what the list carried since it was read.
    void write(const QList<ShelfItem>& items);

    // The list existed but could not be read.
    bool foundUnreadable() const { return m_foundUnreadable; }
    // It could not be set aside either: the shelf is kept in memory only.
    bool inMemoryOnly() const { return m_locked; }
    // The entries this version could not read, as they were.
    const QList<QJsonObject>& carried() const { return m_carried; }

private:
    QString listPath() const;
    QString unreadablePath() const;

    QString m_folder;
    QList<QJsonObject> m_carried;
    int m_version = 1;    // the version the saved list was written with
    QJsonObject m_extra;  // its top-level keys this version does not know
    bool m_foundUnreadable = false;
    // An unreadable list that could not be set aside is never written over.
    bool m_locked = false;
    bool m_toldLocked = false;  // that it is only in memory has been said
};

} // namespace Holdra
