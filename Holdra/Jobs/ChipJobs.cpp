#include "Holdra/Jobs/ChipJobs.h"

#include "Holdra/Jobs/JobItems.h"
#include "Holdra/Jobs/PlaceMove.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/EntryStamp.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/Trash.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Jobs/MadeOutputs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>

using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

namespace Holdra {
namespace {

const QString kCantDoThat = QStringLiteral("Holdra can't do that.");

bool isZip(const QUrl& url) { return FileJobPlace::splitName(JobItems::nameOf(url)).second.toLower() == u"zip"; }

// The jobs that read an item by its name as text cannot reach one whose
// name is not UTF-8: they say so, rather than that it is not there.
void requireReadableNames(const QList<QUrl>& files)
{
    for (const QUrl& file : files) {
        if (!Platform::FileUrl::readable(file))
            throw FileJobError(QStringLiteral("The name of %1 can't be read.").arg(JobItems::quoted(JobItems::nameOf(file))));
    }
}

QString withHomeAsTilde(const QString& path)
{
    const QString home = Platform::Paths::home();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString plural(qsizetype count, const QString& one, const QString& many)
{
    return count == 1 ? one : QString::number(count) + many;
}

// --- zip and unzip -----------------------------------------------------------

QString sizeSummary(qint64 before, const QString& archive)
{
    return FileJobPlace::size(before) + QStringLiteral(" → ")
           + FileJobPlace::size(FileJobPlace::size(QUrl::fromLocalFile(archive)));
}

QUrl writeZip(const QList<Platform::Archive::Item>& items, const QString& name, const QUrl& folder, const QString& journal)
{
    const QString scratch = JobItems::scratchPath(folder.toLocalFile(), QStringLiteral(".zip"));
    const Platform::PartialFile partial(scratch, JobItems::journalOf(journal));
    QString error;
    if (!Platform::Archive::zip(items, scratch, &error, [&] { return partial.withdrawn(); }))
        throw FileJobError(error);
    int cause = 0;
    const std::optional<QUrl> archive = FileJobPlace::publish(scratch, name, folder, &cause);
    if (!archive) {
        QFile::remove(scratch);
        QString message = QStringLiteral("The zip couldn't be saved in %1.").arg(JobItems::quoted(QFileInfo(JobItems::pathOf(folder)).fileName()));
        if (cause != 0)
            message += u' ' + JobItems::reason(cause);
        throw FileJobError(message);
    }
    return *archive;
}

FileJobResult zipOne(const QUrl& file, const QString& journal)
{
    const QString path = JobItems::pathOf(file);
    const QString name = JobItems::nameOf(file);
    const QUrl archive = writeZip({{path, name}}, name + QStringLiteral(".zip"), FileJobPlace::folder(file), journal);
    return FileJobResult(sizeSummary(ChipJobs::byteSize(file), archive.toLocalFile()),
                         QStringLiteral("Zipped, ready to send"), {archive});
}

// Items of one name go in side by side as "notes.txt" and "notes 2.txt".
// Names are compared without case, so the zip unpacks cleanly anywhere.
QString freeName(const QString& name, QSet<QString>& taken)
{
    const auto [base, extension] = FileJobPlace::splitName(name);
    for (int counter = 1;; ++counter) {
        QString candidate = base;
        if (counter > 1)
            candidate += u' ' + QString::number(counter);
        if (!extension.isEmpty())
            candidate += u'.' + extension;
        if (!taken.contains(candidate.toLower())) {
            taken.insert(candidate.toLower());
            return candidate;
        }
    }
}

// The zip goes beside the item nearest the top of the disk (the first of
// those when several are as near), never inside a folder that it zips.
QUrl outermost(const QList<QUrl>& files)
{
    const auto depth = [](const QUrl& file) { return JobItems::pathOf(file).count(u'/'); };
    QUrl chosen = files.first();
    for (const QUrl& file : files) {
        if (depth(file) < depth(chosen))
            chosen = file;
    }
    return chosen;
}

FileJobResult zipSeveral(const QList<QUrl>& files, const QString& journal)
{
    QList<Platform::Archive::Item> items;
    QSet<QString> taken;
    qint64 before = 0;
    for (const QUrl& file : files) {
        items.append({JobItems::pathOf(file), freeName(JobItems::nameOf(file), taken)});
        before += ChipJobs::byteSize(file);
    }
    const QUrl archive = writeZip(items, QStringLiteral("Archive.zip"), FileJobPlace::folder(outermost(files)), journal);
    return FileJobResult(sizeSummary(before, archive.toLocalFile()),
                         QString::number(files.size()) + QStringLiteral(" things in one zip"), {archive});
}

FileJobResult unzip(const QList<QUrl>& zips, const QString& journal)
{
    QList<QUrl> made;
    const auto fail = [&](const QString& message) {
        // What this job already unpacked goes again: a failed job leaves nothing.
        for (const QUrl& folder : made)
            Platform::Leftover::remove(JobItems::pathOf(folder));
        throw FileJobError(message);
    };

    for (const QUrl& zip : zips) {
        const QUrl folder = FileJobPlace::folder(zip);
        const QString scratch = JobItems::scratchPath(folder.toLocalFile());
        const Platform::PartialFile partial(scratch, JobItems::journalOf(journal));
        if (!Platform::NoReplace::createFolder(scratch)) {
            const int error = errno;
            fail(QStringLiteral("A folder for %1 couldn't be made. %2").arg(JobItems::quoted(JobItems::nameOf(zip)), JobItems::reason(error)));
        }
        QString error;
        Platform::WrittenTree unpacked;
        if (!Platform::Archive::unzip(JobItems::pathOf(zip), scratch, &error, {}, [&] { return partial.withdrawn(); },
                                      &unpacked)) {
            Platform::Leftover::remove(scratch);
            fail(error);
        }
        const QString stem = FileJobPlace::splitName(JobItems::nameOf(zip)).first;
        int cause = 0;
        const std::optional<QUrl> placed =
            FileJobPlace::publish(QFile::encodeName(scratch), QFile::encodeName(stem), folder, unpacked, &cause);
        if (!placed) {
            Platform::Leftover::remove(scratch);
            QString message = QStringLiteral("The folder for %1 couldn't be made.").arg(JobItems::quoted(JobItems::nameOf(zip)));
            if (cause != 0)
                message += u' ' + JobItems::reason(cause);
            fail(message);
        }
        made.append(FileJobPlace::folderUrl(placed->toLocalFile()));
    }

    qsizetype total = 0;
    for (const QUrl& folder : made)
        total += QDir(folder.toLocalFile())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                     .size();
    return FileJobResult(QStringLiteral("Unzipped"),
                         plural(total, QStringLiteral("1 thing, in a folder beside it"),
                                QStringLiteral(" things, in a folder beside it")),
                         made);
}

// --- paths -------------------------------------------------------------------

FileJobResult copyPaths(const QList<QUrl>& files, const ChipJobs::Context& context)
{
    QStringList paths;
    for (const QUrl& file : files)
        paths << JobItems::pathOf(file);
    if (!context.clipboard)
        throw FileJobError(kCantDoThat);
    // "Copied" only once the clipboard holds them: another program may keep it.
    if (!context.clipboard->setText(paths.join(u'\n')))
        throw FileJobError(files.size() == 1 ? QStringLiteral("I couldn't put the path on the clipboard.")
                                             : QStringLiteral("I couldn't put the paths on the clipboard."));
    if (files.size() == 1)
        return FileJobResult(QStringLiteral("Path copied"), withHomeAsTilde(paths.first()), {});
    return FileJobResult(QString::number(files.size()) + QStringLiteral(" paths copied"),
                         withHomeAsTilde(QFileInfo(paths.first()).path()), {});
}

// --- the bin -----------------------------------------------------------------

FileJobResult moveToTrash(const QList<QUrl>& files, const ChipJobs::Context& context)
{
    if (!context.trash)
        throw FileJobError(kCantDoThat);
    QHash<QUrl, QUrl> moved;
    QList<QPair<QString, QString>> done;
    for (const QUrl& file : files) {
        const QString path = JobItems::pathOf(file);
        const bool folderItem = FileJobPlace::isFolder(QUrl::fromLocalFile(path));
        // As it was before it went, so undo knows it in the bin from
        // another put there under its name later.
        const std::optional<Platform::EntryStamp> before = Platform::EntryStamp::at(QFile::encodeName(path));
        QString trashed;
        try {
            trashed = context.trash(path);
        } catch (const FileJobError& refusal) {
            QStringList stuck;
            for (auto it = done.crbegin(); it != done.crend(); ++it) {
                if (!context.untrash || !context.untrash(it->first, it->second))
                    stuck << JobItems::quoted(QFileInfo(it->second).fileName());
            }
            if (stuck.isEmpty())
                throw FileJobError(refusal.message());
            // Where things are leads, as for a move.
            throw FileJobError::partlyDone(
                QStringLiteral("%1 stayed in the Trash. %2").arg(stuck.join(QStringLiteral(", ")), refusal.message()));
        }
        ToolKit::MadeOutputs::tellNamed(QFile::encodeName(trashed), before, nullptr);
        done.append({trashed, path});
        moved.insert(JobItems::urlFor(QFile::encodeName(trashed), folderItem), file);
    }
    return FileJobResult(QStringLiteral("In the Trash"),
                         files.size() == 1 ? QStringLiteral("Undo puts it back") : QStringLiteral("Undo puts them back"),
                         moved.keys(), moved);
}

FileJob job(const QString& id, const QString& title, const QString& symbol, bool opens = false,
            std::optional<QString> family = std::nullopt, std::optional<QString> option = std::nullopt)
{
    return FileJob(id, title, symbol, opens, std::move(family), std::move(option), false);
}

} // namespace

ChipJobs::Context ChipJobs::Context::standard()
{
    Context context;
    context.places = standardPlaces();
    context.clipboard = &Platform::Clipboard::system();
    context.trash = [](const QString& path) {
        QString why;
        if (const std::optional<QString> trashed = Platform::Trash::move(path, &why))
            return QFileInfo(*trashed).absoluteFilePath();
        throw FileJobError(QStringLiteral("%1 couldn't be moved to the Trash. %2")
                               .arg(JobItems::quoted(QFileInfo(path).fileName()), why)
                               .trimmed());
    };
    context.untrash = [](const QString& trashed, const QString& original) {
        return Platform::Trash::restore(trashed, original);
    };
    return context;
}

QList<ChipJobs::Place> ChipJobs::standardPlaces()
{
    return {
        {QStringLiteral("desktop"), QStringLiteral("Desktop"), FileJobPlace::folderUrl(Platform::Paths::desktop())},
        {QStringLiteral("documents"), QStringLiteral("Documents"),
         FileJobPlace::folderUrl(Platform::Paths::documents())},
        {QStringLiteral("downloads"), QStringLiteral("Downloads"),
         FileJobPlace::folderUrl(Platform::Paths::downloads())},
    };
}

QList<FileJob> ChipJobs::jobs(const QList<QUrl>& files) { return jobs(files, standardPlaces()); }

QList<FileJob> ChipJobs::jobs(const QList<QUrl>& files, const QList<Place>& places)
{
    if (files.isEmpty())
        return {};
    const bool one = files.size() == 1;
    const bool allZips = std::all_of(files.begin(), files.end(), isZip);

    QList<FileJob> list;
    list << job(QStringLiteral("open"), QStringLiteral("Keep it on the shelf"), QStringLiteral("tray.and.arrow.down"),
                true);
    if (allZips)
        list << job(QStringLiteral("unzip"), one ? QStringLiteral("Unzip it") : QStringLiteral("Unzip them"),
                    QStringLiteral("archivebox"));
    else
        list << job(QStringLiteral("zip"), one ? QStringLiteral("Zip it") : QStringLiteral("Zip them into one"),
                    QStringLiteral("doc.zipper"));
    list << job(QStringLiteral("path"), one ? QStringLiteral("Copy the path") : QStringLiteral("Copy the paths"),
                QStringLiteral("link"));

    QSet<QString> parents;
    for (const QUrl& file : files)
        parents.insert(QDir::cleanPath(QFileInfo(JobItems::pathOf(file)).path()));
    for (const Place& place : places) {
        const bool allThere = parents.size() == 1 && *parents.begin() == QDir::cleanPath(JobItems::pathOf(place.folder));
        if (!allThere)
            list << job(QStringLiteral("move-") + place.id, QStringLiteral("Move to ") + place.label,
                        QStringLiteral("folder"), false, QStringLiteral("Move to"), place.label);
    }
    for (const Place& place : places)
        list << job(QStringLiteral("copy-") + place.id, QStringLiteral("Copy to ") + place.label,
                    QStringLiteral("plus.square.on.square"), false, QStringLiteral("Copy to"), place.label);
    list << job(QStringLiteral("trash"), QStringLiteral("Move to Trash"), QStringLiteral("trash"));
    return list;
}

FileJobResult ChipJobs::run(const QString& id, const QList<QUrl>& files) { return run(id, files, Context::standard()); }

FileJobResult ChipJobs::run(const QString& id, const QList<QUrl>& files, const Context& context)
{
    if (files.isEmpty())
        throw FileJobError(QStringLiteral("There's nothing to work on."));
    if (id == u"zip" || id == u"unzip" || id == u"path" || id == u"trash")
        requireReadableNames(files);
    if (id == u"zip")
        return files.size() == 1 ? zipOne(files.first(), context.journal) : zipSeveral(files, context.journal);
    if (id == u"unzip")
        return unzip(files, context.journal);
    if (id == u"path")
        return copyPaths(files, context);
    if (id.startsWith(u"move-") || id.startsWith(u"copy-")) {
        const QString placeId = id.mid(5);
        for (const Place& place : context.places) {
            if (place.id == placeId)
                return PlaceMove::run(files, place, id.startsWith(u"move-"), context);
        }
        throw FileJobError(kCantDoThat);
    }
    if (id == u"trash")
        return moveToTrash(files, context);
    throw FileJobError(kCantDoThat);
}

qint64 ChipJobs::byteSize(const QUrl& of)
{
    if (!FileJobPlace::isFolder(of))
        return FileJobPlace::size(of);
    qint64 total = 0;
    QDirIterator walk(JobItems::pathOf(of), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            total += static_cast<qint64>(st.st_size);
    }
    return total;
}

} // namespace Holdra
