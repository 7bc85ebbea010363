#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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

    // What is wrong with a link, if anything.
    enum class LinkFault {
        outside,  // it leads out of the target folder, or is absolute
        loop,     // followed, it comes round to itself and leads nowhere
        empty,    // it names no target at all
    };

    // Records a link made at a place; its fault when its target, followed
    // through the links made so far, leads nowhere inside the target folder.
    std::optional<LinkFault> addLink(const QStringList& place, const QString& target);

    // The first fault of any link now that all are known (a link made later
    // can change where an earlier one leads), with that link's place; none
    // when every link stays inside.
    std::optional<std::pair<LinkFault, QStringList>> linkFault() const;

private:
    enum class Kind { folder, file, link };

    // Where the segments lead once links are followed, or why they lead nowhere.
    struct Resolved {
        QStringList parts;
        std::optional<LinkFault> fault;
    };
    Resolved resolve(QStringList parts) const;
    std::optional<LinkFault> faultOf(const QStringList& place, const QString& target) const;
    QString freeName(const QStringList& parent, const QString& name, bool folder) const;
    QStringList folderPlace(const QStringList& parts);

    QHash<QString, Kind> m_made;            // place → what is there
    QHash<QString, QString> m_links;        // link's place → its target
    QHash<QString, QString> m_folders;      // folder's name in the archive → its place
    QHash<QString, QString> m_files;        // file's name in the archive → its place
};

} // namespace Platform
