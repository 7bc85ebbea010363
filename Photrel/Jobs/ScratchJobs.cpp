#include "Photrel/Jobs/ScratchJobs.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Jobs/JobSettings.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <functional>

namespace Photrel {
namespace {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

using SettingsFor = std::function<ConvertSettings(const QUrl& file)>;
using Checked = std::function<void(const ConversionResult& result)>;

QString saveFailure() { return QStringLiteral("Couldn't save: ") + QString::fromLocal8Bit(std::strerror(errno)); }

// A hidden folder of our own beside where the result goes, so the finished
// file reaches its name by a rename on the same file system.
class Scratch {
public:
    explicit Scratch(const QUrl& target)
        : m_path(QDir(target.toLocalFile()).filePath(QStringLiteral(".Photrel-chip-")
                                                     + QUuid::createUuid().toString(QUuid::WithoutBraces)))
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

QUrl convertOne(const QUrl& file, const QString& suffix, const SettingsFor& settingsFor, const Checked& checked)
{
    const QUrl target = FileJobPlace::folder(file);
    Scratch scratch(target);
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
    const auto placed = FileJobPlace::publish(written, name, target);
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
    } catch (const FileJobError&) {
        removeMade(made);
        throw;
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
