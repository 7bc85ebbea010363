#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// Where each entry of an archive lands inside the target folder, worked out
// before anything is written.
//
// An entry never replaces what the same archive already made: a second entry
// of one name goes in under the next free name ("notes 2.txt"), and a folder
// meeting a file (or a link) of its name moves aside the same way, taking the
// entries below it along. Links are followed as the archive made them, so a
// chain of links that each look harmless as text ("d/e/l" to "../..", then
// "d/e/m" to "l/x/../../../outside") is seen for what it is.
//
// Paths here are lists of plain segments below the target folder.
class ExtractPlaces {
public:
    // The place of a file, link or folder entry with these segments.
    QStringList place(const QStringList& parts, bool folder);

    // The place given earlier to a file entry of this name, for a hard link
    // that repeats it; none when the archive made no such file.
    std::optional<QStringList> placeOfFile(const QStringList& parts) const;

    // Records a link made at a place. False when its target, followed through
    // the links made so far, leads out of the target folder.
    bool addLink(const QStringList& place, const QString& target);

    // Whether every link still stays inside now that all are known (a link
    // made later can change where an earlier one leads).
    bool linksStayInside() const;

private:
    enum class Kind { folder, file, link };

    std::optional<QStringList> resolve(QStringList parts) const;
    QString freeName(const QStringList& parent, const QString& name, bool folder) const;
    QStringList folderPlace(const QStringList& parts);

    QHash<QString, Kind> m_made;            // place → what is there
    QHash<QString, QString> m_links;        // link's place → its target
    QHash<QString, QString> m_folders;      // folder's name in the archive → its place
    QHash<QString, QString> m_files;        // file's name in the archive → its place
};

} // namespace Platform
