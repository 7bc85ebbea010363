#include "Platform/Files/SavedFile.h"

#include "Platform/Files/PlainReason.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Links in a row the kernel follows before it gives up.
constexpr int kMostLinks = 40;

// A folder where others may make entries beside the user's, and where only
// an entry's owner (or the folder's) may remove or replace it.
bool sharedSticky(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// An entry of a shared sticky folder that no other user can change: the
// user's own or the folder owner's.
bool outOfOthersReach(const struct stat& entry, const struct stat& folder)
{
    return entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

SavedFile::Failure plantedLink()
{
    // EACCES is what the kernel answers when its own rule refuses such a link.
    return {EACCES, {}, QStringLiteral("That name is a link another user made in a shared folder, so it wasn't followed.")};
}

// Where a save of a path lands: the path itself, or where its links lead.
struct Landing {
    QString path;
    bool shared = false;  // in a shared sticky folder
    std::optional<SavedFile::Failure> refused;
};

Landing landing(const QString& asked)
{
    QString path = QFileInfo(asked).absoluteFilePath();
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat folder {};
        // A folder that cannot be looked at: the save itself tells why.
        if (::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) != 0)
            return {path, false, {}};
        const bool shared = sharedSticky(folder);
        struct stat entry {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return {path, shared, {}};
        if (shared && !outOfOthersReach(entry, folder))
            return {path, shared, plantedLink()};
        // Read once more after the look above: a link that is the user's or
        // the folder owner's in a sticky folder stays as it was looked at.
        const QString target = QFileInfo(path).symLinkTarget();
        if (!target.isEmpty())
            path = target;
    }
    return {path, false, SavedFile::Failure{ELOOP, {}}};
}

// In a shared sticky folder the name is made the user's before anything is
// written: nobody else can then put a link in its place between the look
// and the save, which would write through it. `claimed` tells whether the
// name was made here, empty, for the caller to remove should the save fail.
std::optional<SavedFile::Failure> claim(Landing& at, const QString& asked, bool& claimed)
{
    for (int attempt = 0; at.shared; ++attempt) {
        const QByteArray name = QFile::encodeName(at.path);
        struct stat entry {};
        if (::lstat(name.constData(), &entry) == 0) {
            struct stat folder {};
            if (S_ISLNK(entry.st_mode)) {
                // A link came meanwhile: it is judged like any other.
            } else if (::stat(QFile::encodeName(QFileInfo(at.path).path()).constData(), &folder) != 0) {
                return SavedFile::Failure{errno, {}};
            } else if (!outOfOthersReach(entry, folder)) {
                // Another user's file, which the sticky bit keeps from being replaced.
                return SavedFile::Failure{EPERM, {}};
            } else {
                return std::nullopt;
            }
        } else {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                claimed = true;
                return std::nullopt;
            }
            if (errno != EEXIST)
                return SavedFile::Failure{errno, {}};
        }
        if (attempt == kMostLinks)
            return SavedFile::Failure{EEXIST, {}};
        at = landing(asked);
        if (at.refused)
            return at.refused;
    }
    return std::nullopt;
}

} // namespace

QString SavedFile::Failure::reason() const
{
    if (!refusal.isEmpty())
        return refusal;
    if (error != 0)
        return PlainReason::of(error);
    const QString said = words.trimmed();
    if (said.isEmpty() || said.startsWith(QStringLiteral("Unknown error")))
        return PlainReason::of(0);
    return QStringLiteral("That couldn't be done (%1).").arg(said.left(1).toLower() + said.mid(1));
}

std::optional<SavedFile::Failure> SavedFile::write(const QString& path, const QByteArray& bytes)
{
    // The links are followed here, once, by the rule above; the save then
    // goes to where they lead.
    Landing at = landing(path);
    if (at.refused)
        return at.refused;
    bool claimed = false;
    if (const auto failure = claim(at, path, claimed))
        return failure;

    QSaveFile file(at.path);
    errno = 0;
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        errno = 0;
        saved = file.write(bytes) == bytes.size();
    }
    // A small file is still in Qt's buffer here, and commit() gives the name
    // even when writing it out came short: it is written out first.
    if (saved) {
        errno = 0;
        saved = file.flush();
    }
    if (saved) {
        errno = 0;
        saved = file.commit();
    }
    if (saved)
        return std::nullopt;
    // Taken before anything else can set errno.
    const int error = errno;
    Failure failure{error, file.errorString()};
    if (error == ENOENT)
        // A save makes its file: a missing name is the folder's, gone since it was chosen.
        failure.refusal = PlainReason::goneFolder(QFileInfo(at.path).path());
    // The name was made only for this save, which now takes it back.
    if (claimed)
        ::unlink(QFile::encodeName(at.path).constData());
    return failure;
}

} // namespace Platform
