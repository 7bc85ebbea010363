#include "Photrel/Jobs/ScratchJobs.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Jobs/JobSettings.h"
#include "Photrel/Jobs/JobTexts.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Photrel {
namespace {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

using SettingsFor = std::function<ConvertSettings(const QUrl& file)>;
using Checked = std::function<void(const ConversionResult& result)>;

// The words for a failed save, from the error the failing call gave.
QString saveFailure(int error) { return QStringLiteral("Couldn't save: ") + Platform::PlainReason::of(error); }

// Where a step ended: the file made, or the error of the call that failed.
struct Placed {
    std::optional<QUrl> url;
    int error = 0;
};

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

    // 0, or the error of the folder that could not be made.
    int make() const { return Platform::NoReplace::createFolder(m_path) ? 0 : errno; }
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

// Copies a file to a path where nothing is yet; 0, or the error of the call
// that failed, taken at that call. What a failed copy wrote is removed.
int copyNew(const QString& from, const QString& to)
{
    const int source = Platform::RegularFile::openForReading(from);
    if (source < 0)
        return errno ? errno : ENOENT;
    const QByteArray target = QFile::encodeName(to);
    const int copy = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (copy < 0) {
        const int error = errno;
        ::close(source);
        return error;
    }
    int error = Platform::Descriptor::copyRest(source, copy).error;
    // A file system may report a full disk only when the file is closed.
    if (::close(copy) != 0 && error == 0)
        error = errno;
    ::close(source);
    if (error != 0)
        ::unlink(target.constData());
    return error;
}

// Moves the finished picture to the first free name in the target folder,
// never replacing anything. From another file system it is first copied
// under a hidden name in the target folder, so that the name is still taken
// by one rename and a half-copied picture never shows under it.
Placed place(const QString& written, const QString& name, const QUrl& target)
{
    const QString folder = target.toLocalFile();
    if (sameFileSystem(written, folder)) {
        auto published = FileJobPlace::publish(written, name, target);
        return {published, published ? 0 : errno};
    }
    const QString staging = QDir(folder).filePath(QStringLiteral(".") + name + u'.'
                                                  + QUuid::createUuid().toString(QUuid::Id128).left(12)
                                                  + QStringLiteral(".part"));
    const Platform::PartialFile partial(staging);
    if (const int error = copyNew(written, staging))
        return {std::nullopt, error};
    auto published = FileJobPlace::publish(staging, name, target);
    const int error = published ? 0 : errno;
    if (!published)
        QFile::remove(staging);
    return {published, error};
}

QUrl convertOne(const QUrl& file, const QString& suffix, const SettingsFor& settingsFor, const Checked& checked)
{
    const QUrl target = FileJobPlace::folder(file);
    Scratch scratch;
    if (const int error = scratch.make())
        throw FileJobError(saveFailure(error));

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
    const Placed placed = place(written, name, target);
    if (!placed.url)
        throw FileJobError(saveFailure(placed.error));
    return *placed.url;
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
