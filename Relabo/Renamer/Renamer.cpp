#include "Relabo/Renamer/Renamer.h"

#include "Platform/Files/NoReplace.h"
#include "Relabo/Engine/NameFold.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Relabo {
namespace {

std::optional<struct stat> lstatOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// Present even as a dangling link.
bool present(const QString& path) { return lstatOf(path).has_value(); }

// The target names the source itself under other capitals: a volume that ignores case.
bool targetIsItsOwnSource(const Move& move)
{
    if (move.from == move.to)
        return false;
    const auto from = lstatOf(move.from);
    const auto to = lstatOf(move.to);
    return from && to && from->st_dev == to->st_dev && from->st_ino == to->st_ino;
}

int depth(const QString& path)
{
    return int(path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size()) + (path.startsWith(QLatin1Char('/')) ? 1 : 0);
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString systemText(int error)
{
    char buffer[256] = {};
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

Renamer::Outcome failWith(const RenameError& error, const QList<Move>& done, const Renamer::Step& step)
{
    Renamer::Outcome outcome;
    outcome.leftBehind = Renamer::putBack(done, step);
    if (outcome.leftBehind.isEmpty()) {
        outcome.error = error;
        return outcome;
    }
    QStringList paths;
    for (const Move& stuck : std::as_const(outcome.leftBehind))
        paths.append(stuck.from);
    outcome.error = RenameError::leftBehind(error.errorDescription(), paths);
    return outcome;
}

} // namespace

Renamer::Outcome Renamer::apply(const QList<Move>& moves, bool shallowestFirst)
{
    return apply(moves, shallowestFirst, &Renamer::move);
}

Renamer::Outcome Renamer::apply(const QList<Move>& moves, bool shallowestFirst, const Step& step)
{
    QMap<int, QList<Move>> groups;
    for (const Move& move : moves) {
        if (!NameFold::same(move.from, move.to))
            groups[depth(move.from)].append(move);
    }
    QList<int> depths = groups.keys();
    if (!shallowestFirst)
        std::reverse(depths.begin(), depths.end());

    QList<Move> done;
    for (const int level : std::as_const(depths)) {
        const QList<Move>& group = groups[level];
        if (const auto error = check(group))
            return failWith(*error, done, step);
        for (const Move& planned : plan(group)) {
            if (const auto error = step(planned))
                return failWith(*error, done, step);
            done.append(planned);
        }
    }
    Outcome outcome;
    outcome.steps = done;
    return outcome;
}

std::optional<RenameError> Renamer::check(const QList<Move>& group)
{
    QSet<QString> sources;
    for (const Move& move : group)
        sources.insert(NameFold::fold(move.from));
    // Each target as compared, with the move that first claimed it.
    QHash<QString, const Move*> targets;
    for (const Move& move : group) {
        if (!present(move.from))
            return RenameError::sourceMissing(move.from);
        const QString target = NameFold::fold(move.to);
        if (const Move* earlier = targets.value(target)) {
            // Twins (names differing only in how their accents are encoded)
            // that keep differing that way do not meet on disk.
            const bool twins = earlier->from != move.from && earlier->to != move.to &&
                               NameFold::same(earlier->from, move.from);
            if (!twins)
                return RenameError::duplicateTarget(move.to);
        }
        targets.insert(target, &move);
        // A name that a file of the batch is about to give up is no clash.
        if (present(move.to) && !sources.contains(target) && !targetIsItsOwnSource(move))
            return RenameError::targetExists(move.to);
    }
    return std::nullopt;
}

QList<Move> Renamer::plan(const QList<Move>& group)
{
    QList<Move> kept;
    for (const Move& move : group) {
        if (!NameFold::same(move.from, move.to))
            kept.append(move);
    }
    // A target finds the move leaving that very name first, then one leaving
    // it as compared (other composition or, on a caseless volume, capitals).
    QHash<QString, qsizetype> bySource;
    QHash<QString, qsizetype> byExactSource;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        bySource.insert(NameFold::fold(kept[i].from), i);
        byExactSource.insert(kept[i].from, i);
    }
    const auto leaving = [&](const QString& target) -> std::optional<qsizetype> {
        if (const auto exact = byExactSource.constFind(target); exact != byExactSource.constEnd())
            return *exact;
        if (const auto folded = bySource.constFind(NameFold::fold(target)); folded != bySource.constEnd())
            return *folded;
        return std::nullopt;
    };
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();

    QList<Move> steps;
    QList<bool> handled(kept.size(), false);
    for (qsizetype start = 0; start < kept.size(); ++start) {
        if (handled[start])
            continue;
        QList<qsizetype> chain{start};
        QSet<qsizetype> inChain{start};
        bool cycle = targetIsItsOwnSource(kept[start]);
        while (!cycle) {
            const auto next = leaving(kept[chain.last()].to);
            if (!next || handled[*next])
                break;
            if (inChain.contains(*next)) {
                cycle = true;
                break;
            }
            chain.append(*next);
            inChain.insert(*next);
        }
        for (const qsizetype member : std::as_const(chain))
            handled[member] = true;

        if (!cycle) {
            // The last target is free; each earlier one is vacated just before it is needed.
            for (auto it = chain.crbegin(); it != chain.crend(); ++it)
                steps.append(kept[*it]);
            continue;
        }
        const Move& first = kept[chain.first()];
        const QString temporary = folderOf(first.from) + QStringLiteral("/Relabo-temp-") + token + QLatin1Char('-') +
                                  QString::number(chain.first());
        steps.append(Move{first.from, temporary});
        for (qsizetype i = chain.size() - 1; i >= 1; --i)
            steps.append(kept[chain[i]]);
        steps.append(Move{temporary, first.to});
    }
    return steps;
}

std::optional<RenameError> Renamer::move(const Move& move)
{
    // NoReplace renames with RENAME_NOREPLACE and, where the file system lacks
    // it, falls back to link-and-unlink for files or check-then-rename for folders.
    if (Platform::NoReplace::rename(move.from, move.to))
        return std::nullopt;
    const int error = errno;
    if ((error == EINVAL || error == ENOSYS || error == ENOTSUP) && present(move.to))
        return RenameError::targetExists(move.to);
    switch (error) {
    case ENOENT:
        return RenameError::sourceMissing(move.from);
    case EEXIST:
    case ENOTEMPTY:
        return RenameError::targetExists(move.to);
    default:
        return RenameError::failed(move.from, move.to, systemText(error));
    }
}

QStringList Renamer::rollBack(const QList<Move>& steps)
{
    QStringList paths;
    for (const Move& stuck : putBack(steps, &Renamer::move))
        paths.append(stuck.from);
    return paths;
}

QList<Move> Renamer::putBack(const QList<Move>& steps, const Step& step)
{
    // Where each displaced file now is, keyed by the place it should go back to.
    // A later step that could not be undone leaves its file elsewhere, so the
    // earlier step that brought the file to that name has nothing to move: the
    // file's way home just gets longer (a cycle's temporary name, a chain).
    QHash<QString, QString> stuckAt;
    QStringList order;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        const auto waiting = stuckAt.constFind(it->to);
        if (waiting != stuckAt.constEnd()) {
            const QString at = *waiting;
            stuckAt.remove(it->to);
            order.removeOne(it->to);
            stuckAt.insert(it->from, at);
            order.append(it->from);
            continue;
        }
        if (step(Move{it->to, it->from})) {
            stuckAt.insert(it->from, it->to);
            order.append(it->from);
        }
    }
    QList<Move> left;
    for (const QString& home : std::as_const(order))
        left.append(Move{stuckAt.value(home), home});
    return left;
}

} // namespace Relabo
