#include "Platform/Files/Trash.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/TrashBin.h"
#include "Platform/Files/TrashRecord.h"
#include "Platform/Files/TrashSearch.h"
#include "Platform/Files/WrittenTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Enough tries for any bin a person keeps; a bin with more items of one
// name than this fails rather than searching on.
constexpr int kMostTries = 1000;

// How many times undo tries to take out an item it meets at its own name
// again after another program's renames in the bin made a try miss it.
constexpr int kMostPutBackTries = 8;

// The longest start of the text that fits in so many bytes of UTF-8, never
// splitting a letter.
QString fitBytes(const QString& text, int bytes)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = static_cast<int>(text.mid(i, width).toUtf8().size());
        if (used + size > bytes)
            break;
        out += text.mid(i, width);
        used += size;
        i += width - 1;
    }
    return out;
}

// The name an item takes in the bin on a given try: its own, or with a
// number before the extension; long names are shortened (the record keeps
// the whole path).
QString binName(const QString& name, int attempt)
{
    QString stem = name;
    QString extension;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && name.size() - dot <= 16) {
        stem = name.left(dot);
        extension = name.mid(dot);
    }
    const QString number = attempt > 1 ? QStringLiteral(" %1").arg(attempt) : QString();
    const int room = Trash::longestName - static_cast<int>((number + extension).toUtf8().size());
    return fitBytes(stem, room) + number + extension;
}

// The same for a name as the system's bytes: one that reads as text is
// named as above; one that does not is cut by its bytes.
QByteArray binName(const QByteArray& name, int attempt)
{
    const QString text = QFile::decodeName(name);
    if (QFile::encodeName(text) == name)
        return QFile::encodeName(binName(text, attempt));
    QByteArray stem = name;
    QByteArray extension;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0 && name.size() - dot <= 16) {
        stem = name.left(dot);
        extension = name.mid(dot);
    }
    const QByteArray number = attempt > 1 ? " " + QByteArray::number(attempt) : QByteArray();
    return stem.left(Trash::longestName - (number + extension).size()) + number + extension;
}

QString withoutSlash(QString path)
{
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString infoPath(const TrashBin& bin, const QString& name)
{
    return bin.info() + u'/' + name + QStringLiteral(".trashinfo");
}

QByteArray infoPath(const TrashBin& bin, const QByteArray& name)
{
    return QFile::encodeName(bin.info()) + '/' + name + ".trashinfo";
}

// Where the record of the item at `item` lies: in "info/" beside the
// "files/" the item lies in. Empty for a path outside a bin's "files/".
QByteArray recordOf(const QByteArray& item)
{
    const qsizetype slash = item.lastIndexOf('/');
    const QByteArray files = item.left(slash);
    if (!files.endsWith("/files"))
        return {};
    return files.chopped(5) + "info/" + item.mid(slash + 1) + ".trashinfo";
}

// Drops the record of the item that lay at `item`.
void dropRecord(const QByteArray& item)
{
    const QByteArray record = recordOf(item);
    if (!record.isEmpty())
        ::unlink(record.constData());
}

// Whether the bin's record for the item at `item` is there and names
// `place`. Read only as a regular file of a record's few lines: a link or a
// pipe put in its place is not one.
bool recordNames(const QByteArray& item, const QByteArray& place)
{
    const QByteArray record = recordOf(item);
    const std::optional<TrashBin> bin = TrashBin::named(item);
    if (record.isEmpty() || !bin)
        return false;
    const int fd = ::open(record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray text;
    struct stat seen {};
    if (::fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode) && seen.st_size <= 64 * 1024) {
        text.resize(seen.st_size);
        const qint64 got = Descriptor::readAt(fd, text.data(), text.size(), 0);
        text.resize(got > 0 ? got : 0);
    }
    ::close(fd);
    const std::optional<QString> recorded = TrashRecord::path(text);
    return recorded && bin->absolutePath(*recorded) == QDir::cleanPath(QFile::decodeName(place));
}

// One item undo takes out of the bin: where it lies, the place it goes back
// to, and how it stood there once it had come. Its folders are held open
// from the start, so another put in its place meanwhile is never taken for it.
struct Taking {
    explicit Taking(const Trash::PutBackItem& asked)
        : binned(asked.binned)
        , original(asked.originalPath)
    {
        item = asked.trashedPath;
        while (item.size() > 1 && item.endsWith('/'))
            item.chop(1);
        files = OpenFolder::holding(item, &name);
        filesPath = item.left(item.lastIndexOf('/'));
        place = OpenFolder::holding(original, &placeName);
    }

    bool isItem(int folder, const QByteArray& entry) const
    {
        if (!binned) {
            struct stat seen {};
            return ::fstatat(folder, entry.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
        }
        return binned->standing(folder, entry, true) == WrittenTree::Standing::written;
    }

    // Takes it back from the name the bin gave it while it stands there as
    // it did; none when it is not there as it stood, to be looked for.
    std::optional<Trash::PutBack> atItsName() const
    {
        using Outcome = Trash::PutBack::Outcome;
        if (!files.isOpen()) {
            // A bin that is no more holds nothing; one that can't be looked
            // into is taken to hold it still.
            if (files.error() == ENOENT || files.error() == ENOTDIR)
                return std::nullopt;
            return Trash::PutBack{Outcome::refused, item};
        }
        if (!isItem(files.fd(), name))
            return std::nullopt;
        if (!place.isOpen())
            return Trash::PutBack{place.error() == ENOENT ? Outcome::folderGone : Outcome::refused, item};
        if (NoReplace::renameAt(files.fd(), name, place.fd(), placeName)) {
            if (isItem(place.fd(), placeName)) {
                dropRecord(item);
                return Trash::PutBack{Outcome::back, {}};
            }
            // Another put in its place between the look and the move came
            // instead: it goes back into the bin, whose it is.
            NoReplace::renameAt(place.fd(), placeName, files.fd(), name);
            return std::nullopt;
        }
        const int error = errno;
        if (error == EEXIST || error == ENOTEMPTY)
            return Trash::PutBack{Outcome::placeTaken, item};
        // Gone from the bin in between, or its folder removed (a folder
        // removed while held open takes nothing in).
        if (error != ENOENT)
            return Trash::PutBack{Outcome::refused, item};
        if (isItem(files.fd(), name))
            return Trash::PutBack{Outcome::folderGone, item};
        return std::nullopt;
    }

    // Where it is, when it was not at the name the bin gave it as it stood
    // there, by what the bin's search met: under another name there, or
    // changed there, back at its place, or nowhere undo can tell. `moving`
    // when it was met at that name as it stood after all, to try again.
    Trash::PutBack whereElse(const TrashSearch::Found& met) const
    {
        using Outcome = Trash::PutBack::Outcome;
        using Kind = TrashSearch::Found::Kind;
        switch (met.kind) {
        case Kind::written:
            if (met.name == name)
                return {Outcome::moving, item};
            return {Outcome::renamed, OpenFolder::joined(filesPath, met.name)};
        case Kind::changed:
            // A file binned since may have taken the inode of the item once
            // the item was deleted from the bin: the item lies there changed
            // only while the record the bin made for it still names its place.
            if (recordNames(item, original))
                return {Outcome::changed, OpenFolder::joined(filesPath, met.name)};
            break;
        case Kind::unreadable:
            // A bin that can't be looked into is taken to hold it still.
            return {Outcome::refused, item};
        case Kind::none:
        case Kind::unsettled:
            break;
        }
        // Met nowhere, or what was met is not the item.
        if (binned && place.isOpen() && isItem(place.fd(), placeName))
            return {Outcome::back, {}};
        return {met.kind == Kind::unsettled ? Outcome::unsettled : Outcome::gone, {}};
    }

    const WrittenTree* binned;
    QByteArray original;
    QByteArray item;
    QByteArray name;
    OpenFolder files;
    QByteArray filesPath;
    OpenFolder place;
    QByteArray placeName;
};

} // namespace

std::optional<QString> Trash::move(const QString& path, QString* why)
{
    const std::optional<QByteArray> moved =
        move(QFile::encodeName(withoutSlash(QFileInfo(path).absoluteFilePath())), why);
    if (!moved)
        return std::nullopt;
    return QFile::decodeName(*moved);
}

std::optional<QByteArray> Trash::move(const QByteArray& path, QString* why)
{
    const auto fail = [why](const QString& reason) -> std::optional<QByteArray> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QByteArray absolute = path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    const auto bin = TrashBin::forItem(absolute, why);
    if (!bin)
        return std::nullopt;

    const QByteArray name = absolute.mid(absolute.lastIndexOf('/') + 1);
    const QByteArray record = TrashRecord::text(bin->recordedPath(absolute), QDateTime::currentDateTime());
    for (int attempt = 1; attempt <= kMostTries; ++attempt) {
        const QByteArray candidate = binName(name, attempt);
        const QByteArray info = infoPath(*bin, candidate);
        // The record is claimed first: whoever creates it owns the name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(QStringLiteral("The Trash can't be written to."));
        }
        const bool written = Descriptor::writeAll(fd, record) == 0;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(info.constData());
            return fail(QStringLiteral("The Trash can't be written to."));
        }
        const QByteArray target = QFile::encodeName(bin->files()) + '/' + candidate;
        if (NoReplace::taken(target)) {
            // An item lies there without a record (left by another writer):
            // the name is not free after all.
            ::unlink(info.constData());
            continue;
        }
        if (!NoReplace::rename(absolute, target)) {
            const int error = errno;
            ::unlink(info.constData());
            if (NoReplace::taken(target))
                continue;
            return fail(error == EACCES || error == EPERM ? QStringLiteral("There's no permission to move it.")
                                                          : QStringLiteral("It couldn't be moved into the Trash."));
        }
        return target;
    }
    return fail(QStringLiteral("The Trash holds too many items of that name."));
}

bool Trash::restore(const QString& trashedPath, const QString& originalPath)
{
    const QString item = withoutSlash(trashedPath);
    const auto bin = TrashBin::holding(item);
    if (!NoReplace::rename(item, originalPath))
        return false;
    if (bin)
        QFile::remove(infoPath(*bin, QFileInfo(item).fileName()));
    return true;
}

bool Trash::restore(const QByteArray& trashedPath, const QByteArray& originalPath)
{
    QByteArray item = trashedPath;
    while (item.size() > 1 && item.endsWith('/'))
        item.chop(1);
    if (!NoReplace::rename(item, originalPath))
        return false;
    dropRecord(item);
    return true;
}

QList<Trash::PutBack> Trash::putBack(const QList<PutBackItem>& items)
{
    using Outcome = PutBack::Outcome;
    std::vector<std::unique_ptr<Taking>> takings;
    takings.reserve(items.size());
    for (const PutBackItem& item : items)
        takings.push_back(std::make_unique<Taking>(item));
    QList<PutBack> results(items.size());
    QList<qsizetype> pending;
    for (qsizetype each = 0; each < items.size(); ++each)
        pending.append(each);
    for (int tries = 1; !pending.isEmpty(); ++tries) {
        // Those not at the names the bin gave them, by the folder they lie
        // in: each folder is looked through once for all of its items.
        QHash<std::pair<dev_t, ino_t>, QList<qsizetype>> sought;
        QList<std::pair<dev_t, ino_t>> folders;
        for (const qsizetype each : std::as_const(pending)) {
            Taking& taking = *takings[each];
            if (const std::optional<PutBack> done = taking.atItsName()) {
                results[each] = *done;
                continue;
            }
            if (!taking.files.isOpen()) {
                results[each] = taking.whereElse({});
                continue;
            }
            const auto folder = std::make_pair(taking.files.seen().st_dev, taking.files.seen().st_ino);
            if (!sought.contains(folder))
                folders.append(folder);
            sought[folder].append(each);
        }
        pending.clear();
        for (const auto& folder : std::as_const(folders)) {
            const QList<qsizetype>& inFolder = sought[folder];
            QList<const WrittenTree*> binned;
            for (const qsizetype each : inFolder)
                binned.append(takings[each]->binned);
            const QList<TrashSearch::Found> met = TrashSearch::find(takings[inFolder.first()]->files, binned);
            for (qsizetype at = 0; at < inFolder.size(); ++at) {
                const qsizetype each = inFolder[at];
                results[each] = takings[each]->whereElse(met[at]);
                // Met at its own name as it stood after all: tried again.
                if (results[each].outcome == Outcome::moving && tries < kMostPutBackTries)
                    pending.append(each);
            }
        }
    }
    return results;
}

Trash::PutBack Trash::putBack(const QByteArray& trashedPath, const QByteArray& originalPath, const WrittenTree* binned)
{
    return putBack(QList<PutBackItem>{{trashedPath, originalPath, binned}}).first();
}

bool Trash::restore(const QString& trashedPath)
{
    const auto place = recordedPlace(trashedPath);
    return place && restore(trashedPath, *place);
}

bool Trash::holds(const QString& path) { return TrashBin::holding(path).has_value(); }

std::optional<QString> Trash::recordedPlace(const QString& trashedPath)
{
    const auto bin = TrashBin::holding(trashedPath);
    if (!bin)
        return std::nullopt;
    QFile file(infoPath(*bin, QFileInfo(withoutSlash(trashedPath)).fileName()));
    // A record is a few lines; anything longer is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return std::nullopt;
    const auto recorded = TrashRecord::path(file.read(64 * 1024));
    if (!recorded)
        return std::nullopt;
    return bin->absolutePath(*recorded);
}

} // namespace Platform
