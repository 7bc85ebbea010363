#include "Platform/Pdf/PdfFile.h"

#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

namespace Platform {
namespace {

std::optional<QString> claimTemporaryName(const QString& folder)
{
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".kesp-%1.part")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QString path = dir.filePath(name);
        if (NoReplace::createFile(path))
            return path;
        if (!QFileInfo::exists(path))
            return std::nullopt;  // the folder itself refuses
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> PdfFile::writeTemporary(const QByteArray& bytes, const QString& folder)
{
    const auto path = claimTemporaryName(folder);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written)
        written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(*path);
        return std::nullopt;
    }
    return path;
}

bool PdfFile::writeNew(const QByteArray& bytes, const QString& path)
{
    const auto temporary = writeTemporary(bytes, QFileInfo(path).absolutePath());
    if (!temporary)
        return false;
    if (NoReplace::rename(*temporary, path))
        return true;
    QFile::remove(*temporary);
    return false;
}

} // namespace Platform
