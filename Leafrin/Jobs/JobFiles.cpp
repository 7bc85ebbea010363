#include "Leafrin/Jobs/JobFiles.h"

#include "Leafrin/Bench/BenchError.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/RegularFile.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace Leafrin {

using ToolKit::FileJobError;

QString JobFiles::name(const QUrl& file) { return QFileInfo(file.toLocalFile()).fileName(); }

QString JobFiles::base(const QUrl& file) { return ToolKit::FileJobPlace::splitName(name(file)).first; }

QString JobFiles::openable(const QUrl& file)
{
    const QString path = file.toLocalFile();
    if (Platform::RegularFile::isSpecial(path))
        throw FileJobError(QStringLiteral("That isn't a regular file."));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw FileJobError(QStringLiteral("The file \u201C%1\u201D couldn't be opened (%2).").arg(name(file), in.errorString()));
    return path;
}

QByteArray JobFiles::read(const QUrl& file)
{
    const QString path = openable(file);
    std::optional<QByteArray> bytes = Platform::RegularFile::read(path);
    if (!bytes)
        throw FileJobError(QStringLiteral("The file \u201C%1\u201D couldn't be read.").arg(name(file)));
    return *bytes;
}

Platform::PdfReader JobFiles::openForJob(const QUrl& file)
{
    const QByteArray bytes = Platform::RegularFile::read(file.toLocalFile()).value_or(QByteArray());
    auto reader = Platform::PdfReader::open(bytes);
    if (!reader.problem().isEmpty())
        throw FileJobError(name(file) + QStringLiteral(" won't open: ") + reader.problem());
    if (reader.state() == Platform::PdfOpenState::locked)
        throw FileJobError(name(file) + QStringLiteral(" is locked with a password."));
    if (!reader.isOpen())
        throw FileJobError(name(file) + QStringLiteral(" won't open."));
    return reader;
}

std::unique_ptr<Platform::PartialFile> JobFiles::temporaryFolder(const QString& inFolder)
{
    const QDir dir(inFolder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto partial = std::make_unique<Platform::PartialFile>(Platform::PartialFile::hiddenPathIn(inFolder));
        if (Platform::NoReplace::createFolder(partial->path()))
            return partial;
        const int error = errno;
        const bool taken = Platform::NoReplace::taken(partial->path());
        // Not ours: the note goes, whatever lies there stays.
        partial->release();
        if (!taken)
            throw FileJobError(QStringLiteral("The folder \u201C%1\u201D can't be written to. %2")
                                   .arg(dir.dirName(), Platform::PlainReason::of(error)));
    }
    throw FileJobError(QStringLiteral("The folder \u201C%1\u201D can't be written to.").arg(dir.dirName()));
}

QUrl JobFiles::place(const CandidateFile& file, const QUrl& folder, const QString& name)
{
    if (const int error = file.sync())
        throw cannotWrite(name, error);
    int error = 0;
    const auto placed = ToolKit::FileJobPlace::publish(file.hiddenPath(), name, folder, &error);
    if (!placed)
        throw cannotWrite(name, error);
    return *placed;
}

FileJobError JobFiles::cannotWrite(const QString& name, int error)
{
    return FileJobError(BenchError::cannotWrite(name, error).description());
}

FileJobError JobFiles::changedMeanwhile(const QUrl& file)
{
    return FileJobError(QStringLiteral("\u201C%1\u201D changed while it was being shrunk.").arg(name(file)));
}

WrittenOutputs::~WrittenOutputs()
{
    if (m_kept)
        return;
    for (auto it = m_paths.crbegin(); it != m_paths.crend(); ++it)
        Platform::Leftover::remove(*it);
}

void WrittenOutputs::add(const QString& path) { m_paths.append(path); }

void WrittenOutputs::moved(const QString& from, const QString& to)
{
    for (QString& path : m_paths) {
        if (path == from)
            path = to;
    }
}

} // namespace Leafrin
