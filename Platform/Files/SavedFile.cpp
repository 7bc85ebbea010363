#include "Platform/Files/SavedFile.h"

#include "Platform/Files/PlainReason.h"

#include <QSaveFile>

#include <cerrno>

namespace Platform {

QString SavedFile::Failure::reason() const
{
    if (error != 0)
        return PlainReason::of(error);
    const QString said = words.trimmed();
    if (said.isEmpty() || said.startsWith(QStringLiteral("Unknown error")))
        return PlainReason::of(0);
    return QStringLiteral("That couldn't be done (%1).").arg(said.left(1).toLower() + said.mid(1));
}

std::optional<SavedFile::Failure> SavedFile::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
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
    return Failure{error, file.errorString()};
}

} // namespace Platform
