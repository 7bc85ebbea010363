#pragma once

#include "Platform/Files/FileCopy.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PartialFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Platform {

// A move of a file or folder into a folder on another disk, where no rename
// reaches. It goes in three steps, so that neither a kill nor a program
// writing into the original meanwhile loses anything, and no half copy ever
// shows under the real name:
//  1. copy() checks that the original can be copied and then taken out of
//     its folder (in a shared sticky folder such as /tmp only by its owner
//     or the folder's), then copies it under a hidden name in the folder,
//     noted in the journal of partial files, so the next start removes it
//     after a kill;
//  2. the caller gives the copy its name there, never replacing anything;
//  3. finish() first looks at what lies under that name: when the disk did
//     not keep all that was copied there (Landed), what is there goes and
//     nothing has moved. It then looks at the whole original again: when
//     any entry of it is not as it was copied, or came into it meanwhile,
//     or can no longer be taken out, the copy goes again and nothing has
//     moved. Only then does it take out of the original what was copied,
//     each entry only while it is still so; a change in that moment leaves
//     that entry (and its folders) where it is, and the move is split.
//
// The original is held by the folder it lies in, opened once, and walked
// through folder descriptors: every folder is opened without following a
// link and must be the very folder (device and inode) the copy took, and
// every entry is removed by its name in that folder. Whatever another
// program does to the tree meanwhile, nothing outside it is read, carried
// or removed.
class DiskMove {
public:
    enum class Cause {
        none,
        unreadable,  // `at` in the original can't be copied (ENOTSUP: a named pipe, socket or device)
        unwritable,  // the copy couldn't be written
        fixed,       // `at` can't be taken out of the folder it lies in
        changed,     // `at` came into the original, or changed, while it was copied
        // The copy of `at` isn't there as it was written: the disk did not
        // keep it (error 0), or looking at it met the error. Nothing moved;
        // what the disk kept under the copy's name was taken back, and
        // stays only where the disk refused that too.
        lost,
    };
    struct Outcome {
        Cause cause = Cause::none;
        int error = 0;  // the system's error; 0 for `changed`
        QString at;     // the original's entry it is about
        // The copy has its name and part of the original is gone: the
        // original could not be emptied, and what is left of it (`at` and
        // any other) stays. When false and there is a cause, nothing moved:
        // the original is as it was and no copy is left.
        bool split = false;
        // For `fixed`: the folder that would not let it go, the one `at`
        // lies in or, when `at` is a folder that could not be opened to
        // take out what it holds, `at` itself.
        QString folder;
    };
    // Asked with the path of each entry of the original just before it is
    // taken out, once the whole original was found as it was copied.
    using Taking = std::function<void(const QString& path)>;

    // A move of `from` (a path as the system's bytes) into `folder`;
    // `journal` is where the partial is noted (empty: the user's, which the
    // start sweeps). `stop` is asked as the copy goes on (FileCopy::tree);
    // an orderly quit stops it too. `taking` lets checks act on the
    // original in the moment between the last look and a removal.
    DiskMove(const QByteArray& from, const QString& folder, const QString& journal = {}, FileCopy::Stop stop = {},
             Taking taking = {});
    DiskMove(const QString& from, const QString& folder, const QString& journal = {}, FileCopy::Stop stop = {},
             Taking taking = {});
    DiskMove(const DiskMove&) = delete;
    DiskMove& operator=(const DiskMove&) = delete;

    // Checks, then copies under the hidden name. The cause is none when the
    // copy is made.
    Outcome copy();
    // Where the copy lies until the caller names it.
    QString copyPath() const;
    // Once the copy is named `placed`, takes from the original what was
    // copied, when all of it is there as it was written. When it is not, or
    // no part of the original could be taken, the copy is taken back too
    // and nothing has moved.
    Outcome finish(const QByteArray& placed);
    Outcome finish(const QString& placed);

    // Whether the entry at `path` may be taken out of the folder it lies in,
    // as the kernel decides (the folder's mode, a sticky folder's owners, a
    // disk that can only be read): 0, or the error its removal would meet.
    [[nodiscard]] static int refusalToTakeOut(const QByteArray& path);

    // The whole move to `to` (nothing may be there). 0, or the error; a
    // split move answers ENOTEMPTY, and one whose copy the disk did not
    // keep EIO.
    [[nodiscard]] static int run(const QByteArray& from, const QByteArray& to);

private:
    // The first entry of the original that is not as it was copied, came
    // into it since, or can no longer be taken out of its folder.
    Outcome compareAt(int folder, const struct stat& folderSeen, size_t& next) const;
    // Takes out the entry m_taken[next] and all it holds.
    void takeAt(int folder, size_t& next, Outcome& outcome, bool& tookAny);

    QByteArray m_from;
    QString m_folder;
    QString m_journal;
    FileCopy::Stop m_stop;
    Taking m_taking;
    // The folder the original lies in, held from the copy to the end, and
    // the original's name there.
    OpenFolder m_above;
    QByteArray m_name;
    std::optional<PartialFile> m_partial;
    std::vector<FileCopy::Taken> m_taken;
    // How many names of each file (by device and inode) were taken out:
    // each moves the change time of the file's other names.
    std::map<std::pair<dev_t, ino_t>, nlink_t> m_namesGone;
};

} // namespace Platform
