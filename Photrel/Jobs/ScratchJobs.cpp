#include "Photrel/Jobs/ScratchJobs.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Jobs/JobSettings.h"
#include "Photrel/Jobs/JobTexts.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace Photrel {
namespace {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

using SettingsFor = std::function<ConvertSettings(const QUrl& file)>;
using Checked = std::function<void(const ConversionResult& result)>;

QString saveFailure() { return QStringLiteral("Couldn't save: ") + Platform::PlainReason::of(errno); }

// A folder of one conversion in this user's private temporary folder, so a
// job that dies half-way leaves nothing among the user's pictures.
class Scratch {
public:
    Scratch()
        : m_path(QDir(Platform::Paths::privateFolder())
                     .filePath(QStringLiteral("Photrel-chip-") + QUuid::createUuid().toString(QUuid::WithoutBraces)))
    {
    }
    ~Scratch() { QDir(m_path).removeRecursively(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool make() const { return Platform::NoReplace::createFolder(m_path); }
    QUrl url() const { return FileJobPlace::folderUrl(m_path); }

private:
    QString m_path;
};

bool sameFileSystem(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev;
}

// Copies a file to a path where nothing is yet; what a failed copy wrote is removed.
bool copyNew(const QString& from, const QString& to)
{
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray chunk;
    bool ok = true;
    while (ok && !(chunk = source.read(1 << 20)).isEmpty())
        ok = copy.write(chunk) == chunk.size();
    ok = ok && source.error() == QFileDevice::NoError && copy.flush();
    copy.close();
    if (!ok)
        QFile::remove(to);
    return ok;
}

// Moves the finished picture to the first free name in the target folder,
// never replacing anything. From another file system it is first copied
// under a hidden name in the target folder, so that the name is still taken
// by one rename and a half-copied picture never shows under it.
std::optional<QUrl> place(const QString& written, const QString& name, const QUrl& target)
{
    const QString folder = target.toLocalFile();
    if (sameFileSystem(written, folder))
        return FileJobPlace::publish(written, name, target);
    const QString staging = QDir(folder).filePath(QStringLiteral(".") + name + u'.'
                                                  + QUuid::createUuid().toString(QUuid::Id128).left(12)
                                                  + QStringLiteral(".part"));
    const Platform::PartialFile partial(staging);
    if (!copyNew(written, staging))
        return std::nullopt;
    const auto placed = FileJobPlace::publish(staging, name, target);
    if (!placed)
        QFile::remove(staging);
    return placed;
}

QUrl convertOne(const QUrl& file, const QString& suffix, const SettingsFor& settingsFor, const Checked& checked)
{
    const QUrl target = FileJobPlace::folder(file);
    Scratch scratch;
    if (!scratch.make())
        throw FileJobError(saveFailure());

    ConvertSettings settings = settingsFor(file);
    settings.destination = Destination::folder;
    settings.outputFolder = scratch.url();
    NameReserver reserver;
    const auto converted = convert(file, settings, reserver);
    if (!converted)
        throw FileJobError(converted.error().message());
    if (checked)
        checked(*converted);

    const QString written = converted->outputURL.toLocalFile();
    const QString base = FileJobPlace::splitName(QFileInfo(file.toLocalFile()).fileName()).first;
    const QString name = base + suffix + u'.' + QFileInfo(written).suffix();
    const auto placed = place(written, name, target);
    if (!placed)
        throw FileJobError(saveFailure());
    return *placed;
}

QList<QUrl> convertEach(const QList<QUrl>& files, const QString& suffix, const SettingsFor& settingsFor,
                        const Checked& checked = {})
{
    QList<QUrl> made;
    try {
        for (const QUrl& file : files)
            made.append(convertOne(file, suffix, settingsFor, checked));
    } catch (const FileJobError& failure) {
        removeMade(made);
        // With several files, the one that failed is named.
        throw FileJobError(JobTexts::failure(files[made.size()], files, failure.message()));
    }
    return made;
}

} // namespace

void removeMade(const QList<QUrl>& made)
{
    for (const QUrl& file : made)
        QFile::remove(file.toLocalFile());
}

QList<QUrl> toJPG(const QList<QUrl>& files, const QString& suffix)
{
    return convertEach(files, suffix, [](const QUrl&) { return JobSettings::jpg(); });
}

QList<QUrl> toPNG(const QList<QUrl>& files, const QString& suffix)
{
    return convertEach(files, suffix, [](const QUrl&) { return JobSettings::png(); });
}

QList<QUrl> fit(const QList<QUrl>& files, const QString& suffix, qint64 bytes, bool& missed)
{
    return convertEach(
        files, suffix, [bytes](const QUrl& file) { return JobSettings::fit(file, bytes); },
        [&missed](const ConversionResult& result) {
            if (result.missedLimit)
                missed = true;
        });
}

QList<QUrl> resize(const QList<QUrl>& files, const QString& suffix, qint64 pixels)
{
    return convertEach(files, suffix, [pixels](const QUrl& file) { return JobSettings::resize(file, pixels); });
}

QList<QUrl> strip(const QList<QUrl>& files, const QString& suffix)
{
    return convertEach(files, suffix, [](const QUrl& file) { return JobSettings::strip(file); });
}

} // namespace Photrel
