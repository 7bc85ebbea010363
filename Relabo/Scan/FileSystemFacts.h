#pragma once

#include <QString>
#include <optional>

namespace Relabo {

// What a folder's file system says about capitals in names, read without
// writing anything: the file system's type and the folder's case-folding
// attribute.
struct FileSystemFacts {
    // The kernel's name of the type ("vfat", "exfat", "ntfs", "ext4",
    // "f2fs", "tmpfs", "btrfs", "xfs"), or for FUSE the mount's own type
    // ("fuseblk", "fuse.exfat"); empty for any other or when unknown.
    QString type;
    // The folder's case-folding attribute, on the file systems that keep one
    // per folder (ext4, f2fs, tmpfs); none elsewhere or when it cannot be read.
    std::optional<bool> caseFolded;

    // The facts of the file system `folder` is on.
    static FileSystemFacts of(const QString& folder);

    // Whether names that differ only in capitals are one name there; none
    // when these facts do not tell.
    std::optional<bool> ignoresCase() const;
};

} // namespace Relabo
