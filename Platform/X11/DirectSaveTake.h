#pragma once

#include "Platform/Files/OpenFolder.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <set>
#include <sys/types.h>
#include <vector>

namespace Platform {
class FolderArrivals;
class FolderListing;
}

namespace Platform::X11 {

// What a receipt of a direct save hands over from its receiving folder,
// looked over a part of a frame at a time (lookFor()), so a folder that
// holds a great many files never holds the event loop: each name written
// whole (or, with no watch on the folder, each name there) is looked at
// once, never through a link, and each folder among them walked once.
//
// Only regular files and folders that hold a file count. A file that has
// another name elsewhere could be any file of the user's: its name in the
// folder is removed (the file itself stays), and it is not taken. In a
// folder, a file may have several names inside it (an archive keeps hard
// links), but none outside. The files taken are in name order; when one
// name in the folder is not UTF-8 (what is handed over is named as text),
// none is taken.
class DirectSaveTake {
public:
    enum class Taking {
        none,      // nothing: only the files at the folder's top with another name are refused
        finished,  // only files the source plainly finished: none hidden, partial, empty or open
        whatever,  // whatever the source ended with: it has been quiet a long while
    };
    enum class Ending {
        none,     // nothing to take (yet)
        taken,    // the files
        unnamed,  // a name in the folder is not UTF-8 text
        linked,   // nothing to take, and a file with another name was refused
    };
    struct Outcome {
        Ending ending = Ending::none;
        QList<QUrl> files;  // when taken
    };

    // Looks over the names the arrivals tell written whole (none: every
    // name in the folder), taking as told; then, when nothing was taken
    // and refuseLinked says so, every file at the folder's top.
    DirectSaveTake(const QString& folder, const FolderArrivals* arrivals, Taking taking, bool refuseLinked);
    ~DirectSaveTake();
    DirectSaveTake(const DirectSaveTake&) = delete;
    DirectSaveTake& operator=(const DirectSaveTake&) = delete;

    // Looks on for about so many nanoseconds: what it ends with, once all
    // of it is looked at (then no more).
    std::optional<Outcome> lookFor(qint64 nanoseconds);

    // A name a source writes to before it gives the file its own (hidden, or partial).
    static bool isInterim(const QString& name);

private:
    enum class Stage {
        listing,      // every name in the folder, when no watch tells them
        names,        // each name, one at a time
        inside,       // the folder of the name being looked at, walked
        unlinking,    // the names of its files that have others outside it, removed
        unnamed,      // the folder's names, for one that is not UTF-8
        linkedAtTop,  // the folder's files, for one with another name
        over,
    };
    // A file inside a folder being walked with more than one name.
    struct Linked {
        QString path;  // below the receiving folder
        QByteArray name;
        QPair<dev_t, ino_t> file;
        nlink_t names = 0;
    };

    // One step of the stage, for about so many nanoseconds when it reads.
    void step(qint64 nanoseconds);
    void lookAtNext();
    void walkInside(qint64 nanoseconds);
    void unlinkNext();
    // A name that counts: taken or left out as the taking says.
    void present(const QString& name, bool empty);
    void namesLooked();
    void end(Ending ending);
    // A reading of the folder at the path below the receiving one (empty:
    // that one) for the stage, the folders in it too when walking inside.
    void startListing(const QString& path, Stage stage);

    QDir m_dir;
    const FolderArrivals* m_arrivals;
    Taking m_taking;
    bool m_refuseLinked;
    OpenFolder m_opened;
    Stage m_stage = Stage::names;
    std::optional<Outcome> m_outcome;
    // The names looked at so far end with this one, in name order.
    QString m_last;
    std::set<QString> m_listed;
    // What the names looked at so far came to.
    QList<QUrl> m_chosen;
    QList<QUrl> m_interim;
    bool m_doubtful = false;
    bool m_linked = false;
    // The folder being walked, what it holds, and the listing under way.
    QString m_inside;
    qint64 m_insideSize = 0;
    qint64 m_insideFiles = 0;
    bool m_insideLinked = false;
    QHash<QPair<dev_t, ino_t>, nlink_t> m_namesInside;
    std::vector<Linked> m_linkedInside;
    std::size_t m_nextLinked = 0;
    std::unique_ptr<FolderListing> m_listing;
    bool m_unnamed = false;
};

} // namespace Platform::X11
