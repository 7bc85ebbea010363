#pragma once

#include "Platform/Files/WrittenTree.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace Platform {

// Writes what an archive holds into one folder, every name relative to a
// descriptor of that folder and every folder below it, never through a path
// from the root: no link is followed on the way to a place, nothing that is
// already there is replaced, and no name leaves the folder (a place is a
// list of plain segments below it, ".." and "." are refused). Folders an
// entry needs are made as they are met; the folders' own times and modes
// are set last, by close(), since what is written into them changes them.
//
// Each entry it makes is noted as it is made (written()), so that what the
// job wrote is told from what another program puts in the folder meanwhile.
//
// Each call answers with an error number, 0 when done. The folders opened
// for the last place are kept open for the next one, which mostly lies in
// the same folder: a file then costs its own open and nothing else.
class FolderWriter {
public:
    // A time as the archive gives it; `set` false leaves it as it falls.
    struct Time {
        bool set = false;
        qint64 seconds = 0;
        long nanoseconds = 0;
    };
    struct Times {
        Time accessed;
        Time modified;
    };

    // Opens the folder, which must exist (links on the way to it are its
    // caller's to judge, and are followed).
    explicit FolderWriter(const QByteArray& folder);
    ~FolderWriter();
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    // 0 when the folder was opened.
    int openError() const { return m_rootError; }

    // `mode` is the entry's permission bits; the process's umask applies,
    // set-id and sticky bits never do. What is made stays its owner's to
    // use: a folder always keeps its owner's read, write and search bits, a
    // file its owner's read bit (a read-only file stays read-only).
    int makeFolder(const QStringList& place, mode_t mode, const Times& times);
    int beginFile(const QStringList& place, mode_t mode, const Times& times);
    int write(const void* bytes, size_t size, qint64 offset);
    // Ends the file begun; also after a failed write, which it leaves as it is.
    int finishFile();
    int makeLink(const QStringList& place, const QByteArray& target, const Times& times);
    // A second name for the file already made at `existing`.
    int makeHardLink(const QStringList& place, const QStringList& existing);

    // Sets the folders' times and modes, the deepest folders first; 0 when
    // every folder was reached.
    int close();

    // Every entry made below the folder, as it stood once made: a file once
    // its bytes and times were written, a folder as it was made (its own
    // times and mode are its to change).
    const WrittenTree& written() const { return m_written; }

private:
    struct Folder {
        QStringList place;
        mode_t mode = 0;
        Times times;
    };

    // The descriptor of the folder at `parent`, made where missing; -1 with
    // errno set when it cannot be reached without following a link.
    int folderAt(const QStringList& parent);
    // The folder that holds `place`'s last name, as folderAt(); EINVAL when
    // that name is not a plain one.
    int folderAbove(const QStringList& place);
    void closeFrom(qsizetype depth);

    int m_root = -1;
    int m_rootError = 0;
    // The folders open from the root down to the last place's folder.
    QStringList m_openPlace;
    std::vector<int> m_openFolders;
    int m_file = -1;
    QByteArray m_filePath;
    Times m_fileTimes;
    QList<Folder> m_folders;  // folder entries, their times and modes set by close()
    WrittenTree m_written;
};

} // namespace Platform
