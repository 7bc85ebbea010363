#include "Holdra/Jobs/ChipJobs.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/DiskMove.h"
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Landed.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/Trash.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Jobs/MadeOutputs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

namespace Holdra {
namespace {

// The journal a job notes its partial files in: the context's, else the user's.
QString journalOf(const QString& journal) { return journal.isEmpty() ? Platform::PartialFile::journalFolder() : journal; }

const QString kCantDoThat = QStringLiteral("Holdra can't do that.");

// The local path of a dropped URL without a folder URL's trailing slash.
QString pathOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString nameOf(const QUrl& url) { return QFileInfo(pathOf(url)).fileName(); }

bool isZip(const QUrl& url) { return FileJobPlace::splitName(nameOf(url)).second.toLower() == u"zip"; }

bool folderAt(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The URL of an item where it now lies, a folder's with its trailing slash.
QUrl urlFor(const QByteArray& path, bool folder)
{
    return Platform::FileUrl::of(folder && !path.endsWith('/') ? path + '/' : path);
}

// The last name of a path as the system's bytes, and the folder it lies in.
QByteArray lastName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }
QByteArray folderOf(const QByteArray& path) { return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1)); }

QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

// The jobs that read an item by its name as text cannot reach one whose
// name is not UTF-8: they say so, rather than that it is not there.
void requireReadableNames(const QList<QUrl>& files)
{
    for (const QUrl& file : files) {
        if (!Platform::FileUrl::readable(file))
            throw FileJobError(QStringLiteral("The name of %1 can't be read.").arg(quoted(nameOf(file))));
    }
}

QString reason(int error) { return Platform::PlainReason::of(error); }

QString withHomeAsTilde(const QString& path)
{
    const QString home = Platform::Paths::home();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

// A hidden name for work in progress inside the folder the result goes to,
// so publishing it is a rename on one file system.
QString scratchPath(const QString& folder, const QString& suffix = {})
{
    return QDir(folder).filePath(QStringLiteral(".holdra-%1%2")
                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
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
    const QString scratch = scratchPath(folder.toLocalFile(), QStringLiteral(".zip"));
    const Platform::PartialFile partial(scratch, journalOf(journal));
    QString error;
    if (!Platform::Archive::zip(items, scratch, &error, [&] { return partial.withdrawn(); }))
        throw FileJobError(error);
    int cause = 0;
    const std::optional<QUrl> archive = FileJobPlace::publish(scratch, name, folder, &cause);
    if (!archive) {
        QFile::remove(scratch);
        QString message = QStringLiteral("The zip couldn't be saved in %1.").arg(quoted(QFileInfo(pathOf(folder)).fileName()));
        if (cause != 0)
            message += u' ' + reason(cause);
        throw FileJobError(message);
    }
    return *archive;
}

FileJobResult zipOne(const QUrl& file, const QString& journal)
{
    const QString path = pathOf(file);
    const QString name = nameOf(file);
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
    const auto depth = [](const QUrl& file) { return pathOf(file).count(u'/'); };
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
        items.append({pathOf(file), freeName(nameOf(file), taken)});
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
            Platform::Leftover::remove(pathOf(folder));
        throw FileJobError(message);
    };

    for (const QUrl& zip : zips) {
        const QUrl folder = FileJobPlace::folder(zip);
        const QString scratch = scratchPath(folder.toLocalFile());
        const Platform::PartialFile partial(scratch, journalOf(journal));
        if (!Platform::NoReplace::createFolder(scratch)) {
            const int error = errno;
            fail(QStringLiteral("A folder for %1 couldn't be made. %2").arg(quoted(nameOf(zip)), reason(error)));
        }
        QString error;
        Platform::WrittenTree unpacked;
        if (!Platform::Archive::unzip(pathOf(zip), scratch, &error, {}, [&] { return partial.withdrawn(); },
                                      &unpacked)) {
            Platform::Leftover::remove(scratch);
            fail(error);
        }
        const QString stem = FileJobPlace::splitName(nameOf(zip)).first;
        int cause = 0;
        const std::optional<QUrl> placed =
            FileJobPlace::publish(QFile::encodeName(scratch), QFile::encodeName(stem), folder, unpacked, &cause);
        if (!placed) {
            Platform::Leftover::remove(scratch);
            QString message = QStringLiteral("The folder for %1 couldn't be made.").arg(quoted(nameOf(zip)));
            if (cause != 0)
                message += u' ' + reason(cause);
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
        paths << pathOf(file);
    if (!context.clipboard)
        throw FileJobError(kCantDoThat);
    context.clipboard->setText(paths.join(u'\n'));
    if (files.size() == 1)
        return FileJobResult(QStringLiteral("Path copied"), withHomeAsTilde(paths.first()), {});
    return FileJobResult(QString::number(files.size()) + QStringLiteral(" paths copied"),
                         withHomeAsTilde(QFileInfo(paths.first()).path()), {});
}

// --- move and copy -----------------------------------------------------------

// How the user knows an entry of what was dropped: by its path below it, or
// by its name when it is the dropped item itself.
QString entryName(const QString& item, const QString& entry)
{
    return entry.isEmpty() || entry == item ? QFileInfo(item).fileName() : QDir(item).relativeFilePath(entry);
}

// Why an entry of the original can't be copied, in the same words for a copy
// and a move.
QString cannotCopy(int error, const QString& entry)
{
    if (error == ENOTSUP)
        return QStringLiteral("%1 is a named pipe or a device, and those can't be copied.").arg(quoted(entry));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("%1 can't be read: you don't have permission to open it.").arg(quoted(entry));
    return QStringLiteral("%1 couldn't be read. %2").arg(quoted(entry), reason(error));
}

QString copyFailure(const Platform::FileCopy::Failure& failure, const QString& item)
{
    // In the words of a move that found its original changed: a copy of a
    // file written while it was copied would be neither what it was nor
    // what it is, and goes with the rest of the job.
    if (failure.changed) {
        if (failure.at.isEmpty() || failure.at == item)
            return QStringLiteral("It changed while it was copied, so nothing was copied.");
        return QStringLiteral("%1 changed while it was copied, so nothing was copied.")
            .arg(quoted(entryName(item, failure.at)));
    }
    return failure.at.isEmpty() ? reason(failure.error) : cannotCopy(failure.error, entryName(item, failure.at));
}

// Why a copy under its final name, or a move's, did not land whole: `at`
// is the original's entry whose copy the disk did not keep (or could not
// show, `error`). The original is whole, and what the disk kept is taken
// back.
QString notKept(int error, const QString& at, const QString& item, const QString& verb)
{
    const QString entry = quoted(entryName(item, at));
    if (error != 0)
        return QStringLiteral("%1 couldn't be read back from the disk there, so nothing was %2. %3")
            .arg(entry, verb, reason(error));
    return QStringLiteral("The disk there didn't keep what was written to it (%1 isn't there as it was written), so "
                          "nothing was %2.")
        .arg(entry, verb);
}

// What the disk kept of a copy that did not land whole stays under its name
// only when the disk would not let it go either: then the user is told.
QString keptThere(const QByteArray& placed)
{
    if (!Platform::NoReplace::taken(placed))
        return {};
    return QStringLiteral(" What it kept stays there as %1.").arg(quoted(QFile::decodeName(lastName(placed))));
}

// Where a move ended: at the target, or nowhere with the reason; or split,
// its copy at the target and part of the original left behind.
struct Moved {
    std::optional<QByteArray> target;
    QString why;
    bool split = false;
    // A folder of the original would not let it go: `why` names that
    // folder, and the place it was dropped on is not at fault.
    bool heldBack = false;
};

// Whether an error of taking an entry out of its folder is that folder's
// refusal: its mode, a sticky folder's owners, a disk that can only be read.
bool isRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Why the item could not be taken out of the original, naming the folder
// that refused (the item's own folder, or one in it) and what it kept.
QString heldBackBy(int error, const QString& item, const QString& entry, const QString& folder)
{
    const bool within = folder == item || folder.startsWith(item + u'/');
    QString name = within ? entryName(item, folder) : QFileInfo(folder).fileName();
    if (name.isEmpty())
        name = folder;  // the top of the disk
    if (error == EROFS)
        return QStringLiteral("%1 is on a disk that can only be read.").arg(quoted(name));
    if (entry == folder)
        return QStringLiteral("%1 doesn't let you take things out of it.").arg(quoted(name));
    if (entry == item)
        return QStringLiteral("%1 doesn't let you take it out.").arg(quoted(name));
    return QStringLiteral("%1 doesn't let you take %2 out.").arg(quoted(name), quoted(QFileInfo(entry).fileName()));
}

// Why a move between disks did not move the item whole.
QString moveFailure(const Platform::DiskMove::Outcome& outcome, const QString& item)
{
    using Cause = Platform::DiskMove::Cause;
    const QString entry = quoted(entryName(item, outcome.at));
    switch (outcome.cause) {
    case Cause::unreadable: return cannotCopy(outcome.error, entryName(item, outcome.at));
    case Cause::changed:
        if (outcome.split)
            return QStringLiteral("%1 came into it or changed while it was moved.").arg(entry);
        if (outcome.at.isEmpty() || outcome.at == item)
            return QStringLiteral("It changed while it was copied, so nothing was moved.");
        return QStringLiteral("%1 came into it or changed while it was copied, so nothing was moved.").arg(entry);
    case Cause::fixed:
        if (outcome.split)
            return QStringLiteral("%1 couldn't be taken out of it. %2").arg(entry, reason(outcome.error));
        return reason(outcome.error);
    case Cause::lost: return notKept(outcome.error, outcome.at, item, QStringLiteral("moved"));
    case Cause::unwritable:
    case Cause::none: break;
    }
    return reason(outcome.error);
}

// A move between disks that moved nothing, and why.
Moved nothingMoved(const Platform::DiskMove::Outcome& outcome, const QString& item)
{
    if (outcome.cause == Platform::DiskMove::Cause::fixed && isRefusal(outcome.error))
        return {std::nullopt, heldBackBy(outcome.error, item, outcome.at, outcome.folder), false, true};
    return {std::nullopt, moveFailure(outcome, item)};
}

// Moves without replacing, to the first free name; a name taken meanwhile by
// somebody else only moves it on to the next. Within a disk that is a
// rename. To another disk the item is copied under a hidden noted name in
// the place, named there, and only then is what was copied taken from the
// original (Platform::DiskMove). The item is its path as the system's bytes,
// so a name that is not UTF-8 moves as it is.
Moved moveToFreeName(const QByteArray& from, const QUrl& folder, const ChipJobs::Context& context)
{
    const QByteArray name = lastName(from);
    const QString shown = QFile::decodeName(from);
    // As it was before it moved, so undo knows it from another put in its
    // place later.
    std::optional<Platform::EntryStamp> before;
    if (struct stat seen {}; ::lstat(from.constData(), &seen) == 0)
        before = Platform::EntryStamp(seen);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QByteArray target = Platform::FileUrl::path(FileJobPlace::unused(name, folder));
        if (Platform::NoReplace::rename(from, target)) {
            ToolKit::MadeOutputs::tellNamed(target, before, nullptr);
            return {target, {}, false};
        }
        const int error = errno;
        if (error == EXDEV)
            break;
        if (error == EEXIST && Platform::NoReplace::taken(target) && attempt < 999)
            continue;
        // A refusal is the original's folder's or the place's: the one
        // that refused is named.
        if (const int refusal = isRefusal(error) ? Platform::DiskMove::refusalToTakeOut(from) : 0; isRefusal(refusal))
            return {std::nullopt, heldBackBy(refusal, shown, shown, QFile::decodeName(folderOf(from))), false, true};
        return {std::nullopt, reason(error)};
    }
    Platform::DiskMove move(from, pathOf(folder), journalOf(context.journal), context.whileCopying,
                            context.whileTaking);
    if (const Platform::DiskMove::Outcome copied = move.copy(); copied.cause != Platform::DiskMove::Cause::none)
        return nothingMoved(copied, shown);
    int cause = 0;
    const std::optional<QUrl> placed = FileJobPlace::publish(QFile::encodeName(move.copyPath()), name, folder, &cause);
    if (!placed)
        return {std::nullopt, cause != 0 ? reason(cause) : QStringLiteral("No free name could be found for it there.")};
    const QByteArray target = Platform::FileUrl::path(*placed);
    const Platform::DiskMove::Outcome finished = move.finish(target);
    if (finished.cause == Platform::DiskMove::Cause::none)
        return {target, {}, false};
    if (finished.split)
        return {target, moveFailure(finished, shown), true};
    if (finished.cause == Platform::DiskMove::Cause::lost)
        return {std::nullopt, moveFailure(finished, shown) + keptThere(target)};
    return nothingMoved(finished, shown);
}

std::optional<QByteArray> copyToFreeName(const QByteArray& from, const QUrl& folder, QString* why,
                                         const ChipJobs::Context& context)
{
    const QString shown = QFile::decodeName(from);
    // What can be told before copying fails the copy before it begins.
    if (const Platform::FileCopy::Failure failure = Platform::FileCopy::check(from); failure.error != 0) {
        *why = copyFailure(failure, shown);
        return std::nullopt;
    }
    // The copy is made under a hidden name and only then given its own, so a
    // half-made copy never shows under the real name.
    const QString scratch = scratchPath(folder.toLocalFile());
    const Platform::PartialFile partial(scratch, journalOf(context.journal));
    std::vector<Platform::FileCopy::Taken> taken;
    Platform::WrittenTree copied;
    const Platform::FileCopy::Failure failure = Platform::FileCopy::tree(
        from, QFile::encodeName(scratch),
        [&](const QString& path) { return partial.withdrawn() || (context.whileCopying && context.whileCopying(path)); },
        &taken, &copied);
    if (failure.error != 0) {
        *why = copyFailure(failure, shown);
        Platform::Leftover::remove(scratch);
        return std::nullopt;
    }
    int cause = 0;
    const std::optional<QUrl> placed =
        FileJobPlace::publish(QFile::encodeName(scratch), lastName(from), folder, copied, &cause);
    if (!placed) {
        *why = cause != 0 ? reason(cause) : QStringLiteral("No free name could be found for it there.");
        Platform::Leftover::remove(scratch);
        return std::nullopt;
    }
    // Told copied only when the disk kept all of it under that name: one
    // that loses a renamed folder's contents (fusefat) leaves it empty.
    const QByteArray target = Platform::FileUrl::path(*placed);
    if (const std::optional<Platform::Landed::Lost> lost = Platform::Landed::check(target, taken)) {
        Platform::Leftover::remove(target);
        *why = notKept(lost->error, lost->at, shown, QStringLiteral("copied")) + keptThere(target);
        return std::nullopt;
    }
    return target;
}

FileJobResult moveOrCopy(const QList<QUrl>& files, const ChipJobs::Place& place, bool move,
                         const ChipJobs::Context& context)
{
    const QString folderPath = pathOf(place.folder);
    // A place that the system names but nobody has made yet is made now.
    if (!QDir().mkpath(folderPath))
        throw FileJobError(QStringLiteral("The folder %1 couldn't be made.").arg(quoted(place.label)));
    const QUrl folder = FileJobPlace::folderUrl(folderPath);
    const QString folderCanonical = canonical(folderPath);
    const QString verb = move ? QStringLiteral("moved") : QStringLiteral("copied");

    QList<QUrl> results;
    QList<QPair<QByteArray, QByteArray>> done;  // (where it is now, where it was) for the undo of a failure
    QHash<QUrl, QUrl> moved;

    // Puts back what the job did before it failed; a job that could not put
    // all of it back, or that left an item split, says so.
    const auto fail = [&](const QString& message, bool split = false) {
        QStringList stuck;
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (move) {
                if (!Platform::NoReplace::move(it->first, it->second))
                    stuck << quoted(QFile::decodeName(lastName(it->first)));
            } else {
                Platform::Leftover::remove(it->first);
            }
        }
        // Where things are leads: the done face shows the reason on one
        // line, and what stayed in the place is what the user must know.
        QString text = message;
        if (!stuck.isEmpty())
            text = QStringLiteral("%1 stayed in %2. %3").arg(stuck.join(QStringLiteral(", ")), place.label, message);
        throw split || !stuck.isEmpty() ? FileJobError::partlyDone(text) : FileJobError(text);
    };

    for (const QUrl& file : files) {
        // The item as the system's bytes: what the dropped URL holds.
        const QByteArray path = Platform::FileUrl::path(file);
        const QString name = QFile::decodeName(lastName(path));
        const bool folderItem = folderAt(path);
        if (path.isEmpty() || !Platform::NoReplace::taken(path))
            fail(QStringLiteral("%1 couldn't be %2 to %3. %4").arg(quoted(name), verb, place.label, reason(ENOENT)));

        // Moving a file into the folder it already lies in would only rename it.
        if (move && canonical(QFile::decodeName(folderOf(path))) == folderCanonical) {
            results.append(urlFor(path, folderItem));
            continue;
        }

        QString why;
        std::optional<QByteArray> target;
        if (move) {
            const Moved moved = moveToFreeName(path, folder, context);
            // Split: the copy stays in the place (part of the original is
            // gone), and what the original still holds stays there.
            if (moved.split)
                fail(QStringLiteral("Part of %1 is in %2, the rest stayed. %3").arg(quoted(name), place.label, moved.why),
                     true);
            if (moved.heldBack)
                fail(QStringLiteral("%1 couldn't be moved. %2").arg(quoted(name), moved.why));
            target = moved.target;
            why = moved.why;
        } else {
            target = copyToFreeName(path, folder, &why, context);
        }
        if (!target)
            fail(QStringLiteral("%1 couldn't be %2 to %3. %4").arg(quoted(name), verb, place.label, why));

        done.append({*target, path});
        const QUrl placed = urlFor(*target, folderItem);
        results.append(placed);
        if (move)
            moved.insert(placed, file);
    }

    if (move)
        return FileJobResult(QStringLiteral("Moved to ") + place.label,
                             files.size() == 1 ? QStringLiteral("Undo puts it back")
                                               : QStringLiteral("Undo puts them back"),
                             results, moved);
    return FileJobResult(QStringLiteral("Copied to ") + place.label, QStringLiteral("The original stays where it was"),
                         results);
}

// --- the bin -----------------------------------------------------------------

FileJobResult moveToTrash(const QList<QUrl>& files, const ChipJobs::Context& context)
{
    if (!context.trash)
        throw FileJobError(kCantDoThat);
    QHash<QUrl, QUrl> moved;
    QList<QPair<QString, QString>> done;
    for (const QUrl& file : files) {
        const QString path = pathOf(file);
        const bool folderItem = FileJobPlace::isFolder(QUrl::fromLocalFile(path));
        QString trashed;
        try {
            trashed = context.trash(path);
        } catch (const FileJobError& refusal) {
            QStringList stuck;
            for (auto it = done.crbegin(); it != done.crend(); ++it) {
                if (!context.untrash || !context.untrash(it->first, it->second))
                    stuck << quoted(QFileInfo(it->second).fileName());
            }
            if (stuck.isEmpty())
                throw FileJobError(refusal.message());
            // Where things are leads, as for a move.
            throw FileJobError::partlyDone(
                QStringLiteral("%1 stayed in the Trash. %2").arg(stuck.join(QStringLiteral(", ")), refusal.message()));
        }
        done.append({trashed, path});
        moved.insert(urlFor(QFile::encodeName(trashed), folderItem), file);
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
                               .arg(quoted(QFileInfo(path).fileName()), why)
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
        parents.insert(QDir::cleanPath(QFileInfo(pathOf(file)).path()));
    for (const Place& place : places) {
        const bool allThere = parents.size() == 1 && *parents.begin() == QDir::cleanPath(pathOf(place.folder));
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
                return moveOrCopy(files, place, id.startsWith(u"move-"), context);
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
    QDirIterator walk(pathOf(of), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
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
