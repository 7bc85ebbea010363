#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// File-system steps that never overwrite what is already there, so two writers
// can never take the same name. A step that fails leaves the error of the
// call that failed in errno (EEXIST when the target is there); writeFile,
// which makes several calls, gives that error as its answer instead.
struct NoReplace {
    // Whether anything at all lies at the path: a file, a folder, or a link
    // even when it leads nowhere. Such a name is taken, and none of the
    // steps below writes over it.
    static bool taken(const QString& path);
    // The same for a path as the system's bytes, whatever their encoding.
    static bool taken(const QByteArray& path);
    // Creates an empty file at the path only when nothing is there yet.
    static bool createFile(const QString& path);
    // Writes the bytes into a new file at the path, only when nothing is
    // there yet. 0, or the error of the call that failed (a full disk may
    // first show at the close); a file it began and could not finish is
    // removed again.
    [[nodiscard]] static int writeFile(const QString& path, const QByteArray& bytes);
    // Creates a folder at the path only when nothing is there yet.
    static bool createFolder(const QString& path);
    // Renames a file or folder; fails when the target exists. Works across a
    // file system that lacks renameat2 by linking (files) or by claiming the
    // folder name first (folders, and files where it has no links). Never
    // copies between file systems.
    static bool rename(const QString& from, const QString& to);
    // The same for paths as the system's bytes, whatever their encoding.
    static bool rename(const QByteArray& from, const QByteArray& to);
    // The same for names in open folders (or AT_FDCWD), so the item is taken
    // from, and put into, the very folders looked at.
    static bool renameAt(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName);
    // Like rename, but falls back to a DiskMove between file systems: it
    // fails before copying when the original could not be removed afterwards
    // (errno then says why), and a kill never leaves a half copy at `to`.
    // Only what was copied is taken from the original: when something came
    // into it meanwhile, it fails with ENOTEMPTY, the copy at `to` and what
    // was not copied left where it was. When the disk did not keep all
    // that was copied to `to` (it lost what a renamed folder held), it
    // fails with EIO and the original stays whole.
    static bool move(const QString& from, const QString& to);
    static bool move(const QByteArray& from, const QByteArray& to);
};

} // namespace Platform
