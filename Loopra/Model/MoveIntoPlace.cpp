/*
 * Tries a plain rename first and falls back to a staged copy only when the two paths lie on
 * different file systems.
 */
#include "Loopra/Model/MoveIntoPlace.h"

#include "Platform/Files/FileCopy.h"
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace Loopra {

std::optional<QString> moveIntoPlace(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    if (std::rename(from.constData(), to.constData()) == 0)
        return std::nullopt;
    // Only EXDEV leads on to the copy. Another error, such as a missing source, ends the move here
    // with nothing changed.
    if (errno != EXDEV)
        return Platform::PlainReason::of(errno);

    // Another file system: a whole copy first, beside the destination, so
    // the last step is again one rename.
    const QFileInfo target(destination);
    // The fresh UUID keeps two moves to one destination from sharing a staging file.
    const QString staging = target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".")
                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    if (const int error = Platform::FileCopy::file(source, staging))
        return Platform::PlainReason::of(error);
    if (std::rename(QFile::encodeName(staging).constData(), to.constData()) != 0) {
        // Saved first, because removing the staging file may overwrite errno.
        const int error = errno;
        QFile::remove(staging);
        return Platform::PlainReason::of(error);
    }
    // The source goes last, so an earlier failure leaves it in place.
    QFile::remove(source);
    return std::nullopt;
}

} // namespace Loopra
