#pragma once

#include "Platform/Files/FileCopy.h"
#include "Platform/Files/PartialFile.h"

#include <QString>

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
//  3. finish() takes from the original what was copied, each entry only
//     while it is as it was copied. What came into the original meanwhile,
//     or changed, stays where it is, with its folders.
class DiskMove {
public:
    enum class Cause {
        none,
        unreadable,  // `at` in the original can't be copied (ENOTSUP: a named pipe, socket or device)
        unwritable,  // the copy couldn't be written
        fixed,       // `at` can't be taken out of the folder it lies in
        changed,     // `at` came into the original, or changed, while it was copied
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
    };

    // A move of `from` into `folder`; `journal` is where the partial is
    // noted (empty: the user's, which the start sweeps). `stop` is asked as
    // the copy goes on (FileCopy::tree); an orderly quit stops it too.
    DiskMove(const QString& from, const QString& folder, const QString& journal = {}, FileCopy::Stop stop = {});
    DiskMove(const DiskMove&) = delete;
    DiskMove& operator=(const DiskMove&) = delete;

    // Checks, then copies under the hidden name. The cause is none when the
    // copy is made.
    Outcome copy();
    // Where the copy lies until the caller names it.
    QString copyPath() const;
    // Once the copy is named `placed`, takes from the original what was
    // copied. When no part of it could be taken, the copy is taken back
    // too and nothing has moved.
    Outcome finish(const QString& placed);

    // The whole move to `to` (nothing may be there). 0, or the error; a
    // split move answers ENOTEMPTY.
    [[nodiscard]] static int run(const QString& from, const QString& to);

private:
    QString m_from;
    QString m_folder;
    QString m_journal;
    FileCopy::Stop m_stop;
    std::optional<PartialFile> m_partial;
    std::vector<FileCopy::Taken> m_taken;
};

} // namespace Platform
