#include "Platform/Files/Leftover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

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

bool Leftover::remove(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    const int parent = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeAt(parent, QFile::encodeName(info.fileName()).constData());
    ::close(parent);
    return removed;
}

bool Leftover::removeAt(int parent, const char* name, const Stop& stop)
{
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return gone(::unlinkat(parent, name, 0));
    openToOwner(parent, name, st);
    const int fd = ::openat(parent, name, kFolderFlags);
    if (fd < 0)
        return false;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isDotName(entry->d_name))
            entries.emplace_back(entry->d_name);
    }
    bool emptied = true;
    for (const std::string& entry : entries) {
        if (stop && stop()) {
            emptied = false;
            break;
        }
        emptied = removeAt(fd, entry.c_str(), stop) && emptied;
    }
    ::closedir(folder);
    return emptied && gone(::unlinkat(parent, name, AT_REMOVEDIR));
}

} // namespace Platform
