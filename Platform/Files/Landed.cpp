#include "Platform/Files/Landed.h"

#include "Platform/Files/OpenFolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {
namespace {

// Goes down the copy in the order the copy took its entries: a folder, then
// what it holds, one deeper.
struct Look {
    const std::vector<FileCopy::Taken>& taken;
    size_t next = 0;

    // The entry taken[next], whose copy is `name` in the open folder
    // `folder` that the disk lists as `listing`, and all it holds.
    std::optional<Landed::Lost> at(int folder, const std::vector<QByteArray>& listing, const QByteArray& name)
    {
        const FileCopy::Taken& entry = taken[next++];
        const auto lost = [&entry](int error) { return Landed::Lost{QFile::decodeName(entry.path), error}; };
        // Only the listing is the disk's word: the system still finds an
        // entry fusefat lost by its name, as it remembers it, for a while.
        if (!std::binary_search(listing.begin(), listing.end(), name))
            return lost(0);
        struct statx now {};
        if (::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_SIZE, &now)
            != 0)
            return lost(errno == ENOENT ? 0 : errno);
        const struct stat& written = entry.seen.seen();
        if ((now.stx_mode & S_IFMT) != (written.st_mode & S_IFMT))
            return lost(0);
        if (S_ISREG(written.st_mode) && static_cast<off_t>(now.stx_size) != written.st_size)
            return lost(0);
        if (!S_ISDIR(written.st_mode))
            return std::nullopt;
        const OpenFolder inside = OpenFolder::at(folder, name);
        if (!inside.isOpen()) {
            const int error = inside.error();
            return lost(error == ENOENT || error == ENOTDIR || error == ELOOP ? 0 : error);
        }
        std::vector<QByteArray> held;
        if (const int error = inside.names(held))
            return lost(error);
        while (next < taken.size() && taken[next].depth > entry.depth) {
            if (std::optional<Landed::Lost> gone = at(inside.fd(), held, taken[next].name))
                return gone;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<Landed::Lost> Landed::check(const QByteArray& placed, const std::vector<FileCopy::Taken>& taken)
{
    if (taken.empty())
        return std::nullopt;  // nothing was copied, so nothing can be missed
    QByteArray name;
    const OpenFolder above = OpenFolder::holding(placed, &name);
    // The copy's own name is looked for in its folder's listing too: a disk
    // may lose the name as well as what it holds.
    std::vector<QByteArray> listing;
    if (const int error = above.isOpen() ? above.names(listing) : above.error())
        return Lost{QFile::decodeName(taken.front().path), error};
    Look look{taken};
    return look.at(above.fd(), listing, name);
}

} // namespace Platform
