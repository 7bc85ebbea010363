/*
 * Turns errno values into sentences fit to show a user. Known numbers have fixed wording, others
 * borrow the C library's text, and where that says nothing useful one general sentence stands in.
 * The remaining functions sort out disk-full errors, look at whether a folder has vanished, and
 * put a file's name before a sentence.
 */
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Platform {

QString PlainReason::of(int error)
{
    switch (error) {
    case ENOSPC:
    // EDQUOT shares the sentence of ENOSPC: a used-up quota leaves the user just as short of room.
    case EDQUOT: return QStringLiteral("There isn't enough space on the disk for that.");
    case EFBIG: return QStringLiteral("The file is too large for that disk.");
    case EACCES:
    case EPERM: return QStringLiteral("You don't have permission to do that there.");
    case EROFS: return QStringLiteral("That disk can only be read, not written to.");
    case ENOENT: return QStringLiteral("The file isn't there any more.");
    case ENOTDIR: return QStringLiteral("A folder on the way isn't there any more.");
    case EEXIST: return QStringLiteral("Something of that name is already there.");
    case ENAMETOOLONG: return QStringLiteral("The name is too long for that disk.");
    case EIO: return QStringLiteral("The disk couldn't be read or written.");
    case ENOMEM: return QStringLiteral("There isn't enough memory for that.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Too many files are open right now.");
    case 0: return QStringLiteral("That couldn't be done.");
    default: break;
    }
    char buffer[256] = {};
    // The GNU strerror_r answers with a pointer that may not be the buffer.
    const char* words = ::strerror_r(error, buffer, sizeof buffer);
    QString text = QString::fromLocal8Bit(words).trimmed();
    if (text.isEmpty() || text.startsWith(QStringLiteral("Unknown error")))
        return QStringLiteral("That couldn't be done.");
    return QStringLiteral("That couldn't be done (%1).").arg(text.toLower());
}

// EFBIG counts here too, though of() words it differently from a full disk.
bool PlainReason::isOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

QString PlainReason::goneFolder(const QString& folder)
{
    // Cleaning drops a trailing slash: for "/a/b/" fileName() below would otherwise be empty
    // instead of "b".
    const QString clean = QDir::cleanPath(folder);
    struct stat st {};
    // errno is looked at only once stat() has failed. A failure other than ENOENT, such as a
    // folder that may not be searched, does not prove the folder gone, so it gives an empty
    // string.
    if (clean.isEmpty() || ::stat(QFile::encodeName(clean).constData(), &st) == 0 || errno != ENOENT)
        return {};
    return QStringLiteral("The folder “%1” isn't there any more.").arg(QFileInfo(clean).fileName());
}

QString PlainReason::about(const QString& fileName, const QString& sentence)
{
    // Both values go in through one arg() call, so a file name that itself holds "%2" is left as
    // it is.
    return QStringLiteral("“%1”: %2").arg(fileName, sentence);
}

} // namespace Platform
