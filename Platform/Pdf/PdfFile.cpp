#include "Platform/Pdf/PdfFile.h"

#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>
#include <unistd.h>

namespace Platform {
namespace {

QString temporaryName(const QDir& folder)
{
    return folder.filePath(QStringLiteral(".kesp-%1.part")
                               .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

// Notes a fresh hidden name in the journal and claims it; none when the
// folder refuses.
std::unique_ptr<PartialFile> claimTemporary(const QString& folder)
{
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto partial = std::make_unique<PartialFile>(temporaryName(dir));
        if (NoReplace::createFile(partial->path()))
            return partial;
        const bool taken = QFileInfo::exists(partial->path());
        // Not ours: the journal's note goes, the file that was there stays.
        partial->release();
        if (!taken)
            return nullptr;  // the folder itself refuses
    }
    return nullptr;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written)
        written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace

bool PdfFile::writeThenPlace(const QByteArray& bytes, const QString& folder,
                             const std::function<bool(const QString& temporary)>& place)
{
    // The partial removes the hidden file when it goes, unless place renamed it.
    const auto partial = claimTemporary(folder);
    if (!partial)
        return false;
    return writeWhole(partial->path(), bytes) && !partial->withdrawn() && place(partial->path());
}

bool PdfFile::writeNew(const QByteArray& bytes, const QString& path)
{
    return writeThenPlace(bytes, QFileInfo(path).absolutePath(),
                          [&](const QString& temporary) { return NoReplace::rename(temporary, path); });
}

} // namespace Platform
