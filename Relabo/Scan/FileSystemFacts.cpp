#include "Relabo/Scan/FileSystemFacts.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Relabo {
namespace {

constexpr unsigned long kNtfsMagic = 0x5346544e;  // the kernel's ntfs and ntfs3 drivers

struct KnownType {
    unsigned long magic;
    const char* name;
};

constexpr KnownType kKnownTypes[] = {
    {MSDOS_SUPER_MAGIC, "vfat"},  {EXFAT_SUPER_MAGIC, "exfat"}, {kNtfsMagic, "ntfs"},
    {EXT4_SUPER_MAGIC, "ext4"},   {F2FS_SUPER_MAGIC, "f2fs"},   {TMPFS_MAGIC, "tmpfs"},
    {BTRFS_SUPER_MAGIC, "btrfs"}, {XFS_SUPER_MAGIC, "xfs"},
};

// The type /proc/self/mountinfo gives the mount of device `device`: for
// FUSE the only place that names what is mounted ("fuseblk", "fuse.exfat").
QString mountType(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray& line : table.readAll().split('\n')) {
        // "36 35 0:48 / /media/stick rw,nosuid shared:1 - fuseblk /dev/sdb1 rw,..."
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() > 2 && fields[2] == wanted && dash > 0 && dash + 1 < fields.size())
            return QString::fromUtf8(fields[dash + 1]);
    }
    return {};
}

} // namespace

FileSystemFacts FileSystemFacts::of(const QString& folder)
{
    FileSystemFacts facts;
    const QByteArray path = QFile::encodeName(folder);
    struct statfs system {};
    if (::statfs(path.constData(), &system) != 0)
        return facts;
    const auto magic = static_cast<unsigned long>(system.f_type);
    if (magic == FUSE_SUPER_MAGIC) {
        struct stat status {};
        if (::stat(path.constData(), &status) == 0)
            facts.type = mountType(status.st_dev);
        return facts;
    }
    for (const KnownType& known : kKnownTypes) {
        if (known.magic == magic)
            facts.type = QString::fromLatin1(known.name);
    }
    if (facts.type == u"ext4" || facts.type == u"f2fs" || facts.type == u"tmpfs") {
        // Opened for its attributes only: a folder, never read or written.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
                facts.caseFolded = (flags & FS_CASEFOLD_FL) != 0;
            ::close(fd);
        }
    }
    return facts;
}

std::optional<bool> FileSystemFacts::ignoresCase() const
{
    // FAT, exFAT and NTFS, in the kernel or through FUSE (ntfs-3g and
    // exfat-fuse mount as "fuseblk"): names are looked up without regard
    // to capitals.
    static const QStringList caseless = {
        QStringLiteral("vfat"),        QStringLiteral("exfat"),          QStringLiteral("ntfs"),
        QStringLiteral("fuseblk"),     QStringLiteral("fuse.exfat"),     QStringLiteral("fuse.fusefat"),
        QStringLiteral("fuse.ntfs-3g"), QStringLiteral("fuse.lowntfs-3g"), QStringLiteral("fuseblk.ntfs-3g"),
    };
    if (caseless.contains(type))
        return true;
    // ext4, f2fs and tmpfs fold capitals in the folders marked so.
    if (caseFolded)
        return *caseFolded;
    // btrfs and xfs have no caseless folders.
    if (type == u"btrfs" || type == u"xfs")
        return false;
    return std::nullopt;
}

} // namespace Relabo
