#include "Platform/Files/Leftover.h"

#include "Platform/Files/OpenFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

bool gone(int result) { return result == 0 || errno == ENOENT; }

// A folder of the user's gets its owner's rights to list, enter and change
// it. Changed through its name without following a link, so a link put in
// its place meanwhile changes nothing.
void openToOwner(int parent, const char* name, const struct stat& folder)
{
    if (folder.st_uid == ::geteuid() && (folder.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(parent, name, (folder.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

} // namespace

bool Leftover::remove(const QString& path) { return remove(QFile::encodeName(QDir::cleanPath(path))); }

bool Leftover::remove(const QByteArray& path)
{
    QByteArray name;
    const OpenFolder parent = OpenFolder::holding(path, &name);
    if (!parent.isOpen())
        return parent.error() == ENOENT;
    return removeAt(parent.fd(), name.constData());
}

bool Leftover::removeAt(int parent, const char* name, const Stop& stop)
{
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return gone(::unlinkat(parent, name, 0));
    openToOwner(parent, name, st);
    const OpenFolder folder = OpenFolder::at(parent, QByteArray(name));
    std::vector<QByteArray> entries;
    if (folder.names(entries) != 0)
        return false;
    bool emptied = true;
    for (const QByteArray& entry : entries) {
        if (stop && stop()) {
            emptied = false;
            break;
        }
        emptied = removeAt(folder.fd(), entry.constData(), stop) && emptied;
    }
    return emptied && gone(::unlinkat(parent, name, AT_REMOVEDIR));
}

} // namespace Platform
