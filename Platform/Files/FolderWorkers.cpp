#include "Platform/Files/FolderWorkers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

// Whether the path is the folder or lies in it.
bool liesIn(const QByteArray& path, const QByteArray& folder)
{
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// Whether an argument names the folder as where to work: the folder itself,
// alone or after an option's letters ("-o/path", "--directory=/path").
bool namesFolder(const QByteArray& argument, const QByteArray& folder)
{
    const QByteArray plain = argument.endsWith('/') && argument.size() > 1 ? argument.chopped(1) : argument;
    return plain.endsWith(folder) && (plain.size() == folder.size() || plain[plain.size() - folder.size() - 1] != '/');
}

// The whole of a small file of /proc; empty when it cannot be read (the
// process ended, or is another user's).
QByteArray readSmall(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

QByteArray linkAt(int folder, const char* name)
{
    char target[4096];
    const ssize_t length = ::readlinkat(folder, name, target, sizeof target);
    return length > 0 && size_t(length) < sizeof target ? QByteArray(target, length) : QByteArray();
}

} // namespace

bool FolderWorkers::any(const QString& folder)
{
    // As the folder was named, and as the system names it (a working folder
    // is told resolved).
    const QByteArray given = QFile::encodeName(QDir::cleanPath(folder));
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray resolved = canonical.isEmpty() ? given : QFile::encodeName(canonical);
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return false;
    DIR* processes = ::fdopendir(proc);
    if (!processes) {
        ::close(proc);
        return false;
    }
    const QByteArray self = QByteArray::number(::getpid());
    bool found = false;
    while (const dirent* entry = ::readdir(processes)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])) || self == entry->d_name)
            continue;
        const int process = ::openat(::dirfd(processes), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (process < 0)
            continue;
        const QByteArray cwd = linkAt(process, "cwd");
        found = liesIn(cwd, resolved) || liesIn(cwd, given);
        if (!found) {
            for (const QByteArray& argument : readSmall(process, "cmdline").split('\0')) {
                if (!argument.isEmpty() && (namesFolder(argument, given) || namesFolder(argument, resolved))) {
                    found = true;
                    break;
                }
            }
        }
        ::close(process);
        if (found)
            break;
    }
    ::closedir(processes);
    return found;
}

} // namespace Platform
