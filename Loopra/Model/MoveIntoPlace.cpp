#include "Loopra/Model/MoveIntoPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Loopra {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<QString> moveIntoPlace(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    if (std::rename(from.constData(), to.constData()) == 0)
        return std::nullopt;
    if (errno != EXDEV)
        return errnoText(errno);

    // Another file system: a whole copy first, beside the destination, so
    // the last step is again one rename.
    const QFileInfo target(destination);
    const QString staging = target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".")
                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    QFile in(source);
    if (!in.copy(staging)) {
        const QString words = in.errorString();
        QFile::remove(staging);
        return words;
    }
    if (std::rename(QFile::encodeName(staging).constData(), to.constData()) != 0) {
        const QString words = errnoText(errno);
        QFile::remove(staging);
        return words;
    }
    QFile::remove(source);
    return std::nullopt;
}

} // namespace Loopra
