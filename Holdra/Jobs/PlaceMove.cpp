#include "Holdra/Jobs/PlaceMove.h"

#include "Holdra/Jobs/JobItems.h"
#include "Platform/Files/DiskMove.h"
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Landed.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Jobs/MadeOutputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>

#include <cerrno>
#include <optional>
#include <vector>
#include <sys/stat.h>

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

namespace Holdra {
namespace {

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
        return QStringLiteral("%1 is a named pipe or a device, and those can't be copied.").arg(JobItems::quoted(entry));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("%1 can't be read: you don't have permission to open it.").arg(JobItems::quoted(entry));
    return QStringLiteral("%1 couldn't be read. %2").arg(JobItems::quoted(entry), JobItems::reason(error));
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
            .arg(JobItems::quoted(entryName(item, failure.at)));
    }
    return failure.at.isEmpty() ? JobItems::reason(failure.error) : cannotCopy(failure.error, entryName(item, failure.at));
}

// Why a copy under its final name, or a move's, did not land whole: `at`
// is the original's entry whose copy the disk did not keep (or could not
// show, `error`). The original is whole, and what the disk kept is taken
// back.
QString notKept(int error, const QString& at, const QString& item, const QString& verb)
{
    const QString entry = JobItems::quoted(entryName(item, at));
    if (error != 0)
        return QStringLiteral("%1 couldn't be read back from the disk there, so nothing was %2. %3")
            .arg(entry, verb, JobItems::reason(error));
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
    return QStringLiteral(" What it kept stays there as %1.").arg(JobItems::quoted(QFile::decodeName(JobItems::lastName(placed))));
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
        return QStringLiteral("%1 is on a disk that can only be read.").arg(JobItems::quoted(name));
    if (entry == folder)
        return QStringLiteral("%1 doesn't let you take things out of it.").arg(JobItems::quoted(name));
    if (entry == item)
        return QStringLiteral("%1 doesn't let you take it out.").arg(JobItems::quoted(name));
    return QStringLiteral("%1 doesn't let you take %2 out.").arg(JobItems::quoted(name), JobItems::quoted(QFileInfo(entry).fileName()));
}

// Why a move between disks did not move the item whole.
QString moveFailure(const Platform::DiskMove::Outcome& outcome, const QString& item)
{
    using Cause = Platform::DiskMove::Cause;
    const QString entry = JobItems::quoted(entryName(item, outcome.at));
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
            return QStringLiteral("%1 couldn't be taken out of it. %2").arg(entry, JobItems::reason(outcome.error));
        return JobItems::reason(outcome.error);
    case Cause::lost: return notKept(outcome.error, outcome.at, item, QStringLiteral("moved"));
    case Cause::unwritable:
    case Cause::none: break;
    }
    return JobItems::reason(outcome.error);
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
    const QByteArray name = JobItems::lastName(from);
    const QString shown = QFile::decodeName(from);
    // As it was before it moved, so undo knows it from another put in its
    // place later.
    const std::optional<Platform::EntryStamp> before = Platform::EntryStamp::at(from);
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
            return {std::nullopt, heldBackBy(refusal, shown, shown, QFile::decodeName(JobItems::folderOf(from))), false, true};
        return {std::nullopt, JobItems::reason(error)};
    }
    Platform::DiskMove move(from, JobItems::pathOf(folder), JobItems::journalOf(context.journal), context.whileCopying,
                            context.whileTaking);
    if (const Platform::DiskMove::Outcome copied = move.copy(); copied.cause != Platform::DiskMove::Cause::none)
        return nothingMoved(copied, shown);
    int cause = 0;
    const std::optional<QUrl> placed = FileJobPlace::publish(QFile::encodeName(move.copyPath()), name, folder, &cause);
    if (!placed)
        return {std::nullopt, cause != 0 ? JobItems::reason(cause) : QStringLiteral("No free name could be found for it there.")};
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
    const QString scratch = JobItems::scratchPath(folder.toLocalFile());
    const Platform::PartialFile partial(scratch, JobItems::journalOf(context.journal));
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
        FileJobPlace::publish(QFile::encodeName(scratch), JobItems::lastName(from), folder, copied, &cause);
    if (!placed) {
        *why = cause != 0 ? JobItems::reason(cause) : QStringLiteral("No free name could be found for it there.");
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

} // namespace

FileJobResult PlaceMove::run(const QList<QUrl>& files, const ChipJobs::Place& place, bool move,
                             const ChipJobs::Context& context)
{
    const QString folderPath = JobItems::pathOf(place.folder);
    // A place that the system names but nobody has made yet is made now.
    if (!QDir().mkpath(folderPath))
        throw FileJobError(QStringLiteral("The folder %1 couldn't be made.").arg(JobItems::quoted(place.label)));
    const QUrl folder = FileJobPlace::folderUrl(folderPath);
    const QString folderCanonical = JobItems::canonical(folderPath);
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
                    stuck << JobItems::quoted(QFile::decodeName(JobItems::lastName(it->first)));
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
        const QString name = QFile::decodeName(JobItems::lastName(path));
        const bool folderItem = JobItems::folderAt(path);
        if (path.isEmpty() || !Platform::NoReplace::taken(path))
            fail(QStringLiteral("%1 couldn't be %2 to %3. %4").arg(JobItems::quoted(name), verb, place.label, JobItems::reason(ENOENT)));

        // Moving a file into the folder it already lies in would only rename it.
        if (move && JobItems::canonical(QFile::decodeName(JobItems::folderOf(path))) == folderCanonical) {
            results.append(JobItems::urlFor(path, folderItem));
            continue;
        }

        QString why;
        std::optional<QByteArray> target;
        if (move) {
            const Moved moved = moveToFreeName(path, folder, context);
            // Split: the copy stays in the place (part of the original is
            // gone), and what the original still holds stays there.
            if (moved.split)
                fail(QStringLiteral("Part of %1 is in %2, the rest stayed. %3").arg(JobItems::quoted(name), place.label, moved.why),
                     true);
            if (moved.heldBack)
                fail(QStringLiteral("%1 couldn't be moved. %2").arg(JobItems::quoted(name), moved.why));
            target = moved.target;
            why = moved.why;
        } else {
            target = copyToFreeName(path, folder, &why, context);
        }
        if (!target)
            fail(QStringLiteral("%1 couldn't be %2 to %3. %4").arg(JobItems::quoted(name), verb, place.label, why));

        done.append({*target, path});
        const QUrl placed = JobItems::urlFor(*target, folderItem);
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

} // namespace Holdra
