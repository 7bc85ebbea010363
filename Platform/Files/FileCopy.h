#pragma once

#include "Platform/Files/EntryStamp.h"
#include "Platform/Files/WrittenTree.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace Platform {

// Copies made with a loop of our own, so a copy the disk cannot take fails
// with the error of the write that failed: the standard library's and Qt's
// copies call a short write an input/output error or give no error at all,
// and a full disk would then be told as a broken one.
//
// A tree is walked and copied through folder descriptors, one name at a
// time from the folder that holds it (openat, fstatat without following),
// never by whole paths: no link is followed, and a folder put in the place
// of one (by another program, meanwhile) is never entered. Each file, folder
// and link copied keeps its modification and access times, as a file
// manager's copy does, and each file and folder its mode, its access
// control lists and the user's attributes (CopyMeta), as `cp -a` does. The
// holes of a sparse file stay holes.
struct FileCopy {
    // Why a copy failed: the error, and the entry of the original it is
    // about when the fault lies there (it could not be read, or it is a
    // named pipe, a socket or a device: ENOTSUP). `at` is empty when the
    // copy itself could not be written.
    struct Failure {
        int error = 0;
        QString at;
        // `at` was found otherwise than a moment before: another entry in
        // its place, a link where a folder was, a file written while its
        // bytes were copied. The original changed while it was copied.
        bool changed = false;
    };

    // One entry of the original a tree copy took, as it was just before it
    // was copied: a move removes what it copied, and only while it is so.
    // The names are kept as the system gave them, whatever their encoding.
    struct Taken {
        QByteArray path;  // how it is told
        QByteArray name;  // its name in the folder that holds it
        int depth = 0;    // 0 for the original itself; what a folder holds follows it, one deeper
        EntryStamp seen;
    };

    // The original of a copy: a name in a folder held open. The path is how
    // it is told (to `stop`, in a Failure); nothing is reached through it.
    struct Source {
        int folder = -1;
        QByteArray name;
        QByteArray path;
    };

    // Asked with the original's path before each entry, and between the
    // pieces of a large file; true stops the copy (ECANCELED).
    using Stop = std::function<bool(const QString& path)>;

    // Asked for each entry of a walk with the folder that holds it (open, and
    // what the system says of it), its name there, its path and what the
    // system says of it, a link not followed; 0 goes on, an error ends the
    // walk with that entry.
    using Visit = std::function<int(int folder, const struct stat& folderSeen, const QByteArray& name,
                                    const QByteArray& path, const struct stat& entry)>;

    // Copies a regular file's bytes, permissions, attributes and times into
    // a new file at `to` (never replacing one), asking `stop` between its
    // pieces. 0, or the error of the call that failed (EAGAIN: the file
    // changed while it was copied, as a tree copy tells it); a failed copy
    // removes what it made.
    [[nodiscard]] static int file(const QString& from, const QString& to, const Stop& stop = {});

    // Copies a file, a link (as the link itself) or a folder with all it
    // holds to `to`, where nothing may be yet. 0, or the error of the call
    // that failed (ENOTSUP for a named pipe, socket or device); a failed copy
    // removes what it made. A folder gets its own mode, lists, attributes
    // and times once all it holds is copied, as `cp -a` gives them: its
    // default list would otherwise pass on to what the copy puts in it.
    [[nodiscard]] static int tree(const QString& from, const QString& to);
    // The same for paths given as the system's bytes, saying where it
    // failed, asking `stop` as it goes and, when `taken` is given, noting
    // there each entry it copied (a folder before what it holds). A folder
    // is listed whole before anything in it is copied, in name order: what
    // comes into it later is not taken. Each file must still hold what its
    // copy holds once its copy is made, else the copy fails as changed: a
    // change of its change time alone (a new mode, an attribute, another
    // name) is settled by its bytes (ReadStamp), and the copy gets the mode
    // and attributes the file has then.
    // `written`, when given, gets each entry of the copy as it stood once
    // made (WrittenTree), what another program puts into it meanwhile not
    // among them; a copy that fails leaves it empty.
    [[nodiscard]] static Failure tree(const QByteArray& from, const QByteArray& to, const Stop& stop,
                                      std::vector<Taken>* taken = nullptr, WrittenTree* written = nullptr);
    // The same from an original held open, into the name `toName` in the
    // open folder `toFolder`.
    [[nodiscard]] static Failure tree(const Source& from, int toFolder, const QByteArray& toName, const Stop& stop,
                                      std::vector<Taken>* taken = nullptr, WrittenTree* written = nullptr);

    // What can be told of a copy before it is made: the first named pipe,
    // socket or device in the original, else the first entry of it that
    // cannot be read (a folder that cannot be listed or entered). An empty
    // Failure when there is none.
    [[nodiscard]] static Failure check(const QByteArray& from);
    [[nodiscard]] static Failure check(const Source& from);

    // Visits the original and everything in it, a folder before what it
    // holds, in name order, without following links. A folder that cannot
    // be listed ends the walk with its error.
    [[nodiscard]] static Failure walk(const Source& from, const Visit& visit);
};

} // namespace Platform
