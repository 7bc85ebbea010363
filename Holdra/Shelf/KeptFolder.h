#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace Holdra {

// The shelf's own files: "Kept/<UUID>/<file>" under the shelf folder, one
// folder for each kept item (dropped text, pictures, links and promised
// files). They go when their item goes.
class KeptFolder {
public:
    explicit KeptFolder(const QString& shelfFolder);

    QString path() const;
    // Whether the path lies inside the folder.
    bool contains(const QString& path) const;
    // Whether the path is one item's folder: a UUID right inside the folder.
    bool isItemFolder(const QString& path) const;
    // Whether a name reads as a UUID, as item folders and item ids are written.
    static bool readsAsId(const QString& name);

    // A file written whole into a new item folder, with its bookmark.
    struct Written {
        QUuid id;
        QString path;
        QByteArray bookmark;
    };
    // Writes bytes into a new item folder under a free name made of the base
    // name and extension, none of takenNames (lower case); nothing is left
    // behind when it fails, and why it failed is in `why` when given.
    std::optional<Written> write(const QString& baseName, const QString& extension, const QByteArray& bytes,
                                 const QSet<QString>& takenNames, QString* why = nullptr);
    // A fresh, empty item folder; none when it can't be made, and why in
    // `why` when given.
    std::optional<QUrl> newItemFolder(QString* why = nullptr);

    // Sends a kept file to the bin (deleting it when the bin refuses it) and
    // takes its item folder away once empty.
    void discard(const QString& path, const std::function<bool(const QString&)>& bin);
    // Removes the item folders that no path in use (canonical) names.
    void removeUnused(const QSet<QString>& inUse);

private:
    QString m_path;
};

} // namespace Holdra
