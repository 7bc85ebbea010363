#include "Catch/Catcher/JobUndo.h"

#include "Catch/Catcher/LocalPath.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/Trash.h"
#include "Platform/Files/TrashBin.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Catch {
namespace {

using Standing = Platform::WrittenTree::Standing;

// How a made item's way to the bin went: `changedInBin` is one found
// changed once there that could not go back, its place being taken again.
enum class Binned { yes, gone, changed, changedInBin, stuck };

// Moves what the job made at `path` to the bin while it is still what the
// job wrote, looked at through the folder that holds it, name by name.
//
// A folder that holds anything else stays whole: what another program put
// in it is its own, and the job's part taken out of it would scatter in the
// bin item by item and leave that program a folder with holes in it. What
// came in, or took its place, between the look and the move is found in
// the bin by a second look, and the item goes back where it was; when
// another has taken its place by then, it stays in the bin, and `lies`
// says where.
Binned binWhileWritten(const QByteArray& path, const Platform::WrittenTree& written, QByteArray* lies)
{
    QByteArray name;
    const Platform::OpenFolder above = Platform::OpenFolder::holding(path, &name);
    if (!above.isOpen())
        return above.error() == ENOENT ? Binned::gone : Binned::stuck;
    switch (written.standing(above.fd(), name)) {
    case Standing::gone:
        return Binned::gone;
    case Standing::changed:
        return Binned::changed;
    case Standing::written:
        break;
    }
    const std::optional<QByteArray> binned = Platform::Trash::move(path);
    if (!binned)
        return Binned::stuck;
    QByteArray binnedName;
    const Platform::OpenFolder bin = Platform::OpenFolder::holding(*binned, &binnedName);
    if (bin.isOpen() && written.standing(bin.fd(), binnedName, true) == Standing::written)
        return Binned::yes;
    // Never over what stands there now: then it stays in the bin, with its
    // record, where the user finds it.
    if (Platform::Trash::restore(*binned, path))
        return Binned::changed;
    *lies = *binned;
    return Binned::changedInBin;
}

// The URL of the place an item lies at in the bin, a folder's with the
// trailing slash its own URL has.
QUrl inBinUrl(const QByteArray& lies, const QUrl& file)
{
    return Platform::FileUrl::of(file.path().endsWith(u'/') ? lies + '/' : lies);
}

// Whether the item at `path` is still the one the job moved there, told by
// its device and inode: another put in its place since is not the job's to
// move. A moved item is the user's own, so what was written into it since
// goes back with it.
bool stillTheMoved(const QByteArray& path, const Platform::WrittenTree& moved)
{
    QByteArray name;
    const Platform::OpenFolder above = Platform::OpenFolder::holding(path, &name);
    struct stat now {};
    const std::optional<Platform::EntryStamp> top = moved.top();
    return top && above.isOpen() && ::fstatat(above.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
           && top->sameEntry(now);
}

// Notes where an item the job moved to the bin lies once undo has tried to
// put it back (only while it is the one the job moved there), when it did
// not go back: in the bin, by the name it has there (one changed there
// stays), no longer there, or perhaps there when things kept moving in the
// bin as undo looked. Its own name is the one it had where it was, never
// the one the bin gave it.
void noteOutOfBin(const Platform::Trash::PutBack& back, const QUrl& binned, const QUrl& was, UndoLeft& left)
{
    using Outcome = Platform::Trash::PutBack::Outcome;
    using Why = UndoLeft::InBin::Why;
    const auto inBin = [&](Why why) { left.inBin.append({was, inBinUrl(back.lies, binned), why}); };
    switch (back.outcome) {
    case Outcome::back: break;
    case Outcome::gone: left.goneFromBin.append(was); break;
    case Outcome::placeTaken: inBin(Why::placeTaken); break;
    case Outcome::folderGone: inBin(Why::folderGone); break;
    case Outcome::refused: inBin(Why::refused); break;
    case Outcome::renamed: inBin(Why::renamed); break;
    case Outcome::changed: inBin(Why::changedThere); break;
    case Outcome::moving: inBin(Why::moving); break;
    case Outcome::unsettled: left.maybeInBin.append(was); break;
    }
}

} // namespace

UndoLeft JobUndo::undo(const ToolKit::FileJobResult& result, const JobFootprint& footprint)
{
    UndoLeft left;
    if (!result.moved.isEmpty()) {
        // What the job moved to the bin comes out of it all at once: those no
        // longer at the names the bin gave them are looked for in one search
        // of the bin, not one each.
        QList<Platform::Trash::PutBackItem> fromBin;
        QList<QUrl> binned;
        QList<QUrl> was;
        for (auto entry = result.moved.constBegin(); entry != result.moved.constEnd(); ++entry) {
            const QString from = localPath(entry.key());
            const QString to = localPath(entry.value());
            const QByteArray fromBytes = Platform::FileUrl::path(entry.key());
            if (Platform::TrashBin::named(fromBytes)) {
                fromBin.append({fromBytes, Platform::FileUrl::path(entry.value()), result.written.of(entry.key())});
                binned.append(entry.key());
                was.append(entry.value());
                continue;
            }
            if (const Platform::WrittenTree* moved = result.written.of(entry.key());
                moved && Platform::NoReplace::taken(fromBytes) && !stillTheMoved(fromBytes, *moved)) {
                left.changed.append(entry.key());
                continue;
            }
            // Moving never replaces: a taken old place leaves the file where
            // it is. A move goes back by the bytes the URLs hold, so a name
            // that is not UTF-8 comes back as it was.
            const bool back = !from.isEmpty() && !to.isEmpty()
                              && Platform::NoReplace::move(fromBytes, Platform::FileUrl::path(entry.value()));
            if (!back)
                left.stuck.append(entry.key());
        }
        const QList<Platform::Trash::PutBack> backs = Platform::Trash::putBack(fromBin);
        for (qsizetype each = 0; each < backs.size(); ++each)
            noteOutOfBin(backs[each], binned[each], was[each], left);
        return left;
    }
    // A made file goes to the bin by the bytes its URL holds too: taken by
    // its name as text, one whose name is not UTF-8 would not be found, and
    // would be counted as gone while it stays.
    for (const QUrl& file : result.files) {
        if (!footprint.made(file))
            continue;  // an input, or something that was there before: not the job's to take away
        const QByteArray path = Platform::FileUrl::path(file);
        if (const Platform::WrittenTree* written = result.written.of(file)) {
            QByteArray lies;
            switch (binWhileWritten(path, *written, &lies)) {
            case Binned::yes:
            case Binned::gone:
                break;
            case Binned::changed:
                left.changed.append(file);
                break;
            case Binned::changedInBin:
                left.inBin.append({file, inBinUrl(lies, file)});
                break;
            case Binned::stuck:
                left.stuck.append(file);
                break;
            }
            continue;
        }
        if (!Platform::NoReplace::taken(path))
            continue;  // already gone
        if (!Platform::Trash::move(path))
            left.stuck.append(file);
    }
    return left;
}

} // namespace Catch
