#include "Relabo/Scan/FileIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Relabo {

unsigned FileIdentity::statusMask() { return STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME; }

FileIdentity FileIdentity::from(const struct statx& status)
{
    FileIdentity identity;
    // The same device number as stat gives, so the two can be compared.
    identity.device = quint64(makedev(status.stx_dev_major, status.stx_dev_minor));
    identity.inode = quint64(status.stx_ino);
    identity.type = status.stx_mode & S_IFMT;
    if (status.stx_mask & STATX_BTIME) {
        identity.bornSeconds = status.stx_btime.tv_sec;
        identity.bornNanoseconds = status.stx_btime.tv_nsec;
    }
    // A folder's size and last change move with what it holds, which is no
    // sign that another folder took its place.
    if (S_ISREG(status.stx_mode)) {
        identity.size = qint64(status.stx_size);
        identity.modifiedSeconds = status.stx_mtime.tv_sec;
        identity.modifiedNanoseconds = status.stx_mtime.tv_nsec;
    }
    return identity;
}

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, statusMask(), &status) != 0)
        return std::nullopt;
    return from(status);
}

} // namespace Relabo
