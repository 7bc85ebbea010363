/*
 * Runs the renamer on real files in the scratch folder: plain renames, swaps, chains and loops,
 * then batches that must be refused or undone. Most cases write small files, apply a list of moves
 * and join the error, the names left in the folder and some contents into one text to compare. The
 * contents matter because after a swap the names alone look as if nothing had happened. Most cases
 * have a subfolder of their own, so they don't disturb one another.
 */
#include "Relabo/Renamer/Renamer.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {
namespace {

QString listing(const QString& folder) { return ToolKit::ValueText::of(names(folder)); }

// Reads "nil" when there is no error, which is how the expected texts below begin.
QString errorText(const std::optional<RenameError>& error) { return ToolKit::ValueText::of(error); }

} // namespace

void renameChecks(Checks& checks, const QString& g)
{
    // Turns a path relative to the scratch folder into a full one; the moves and the expected
    // errors both go through it, so they can be compared.
    auto at = [&g](const QString& relative) { return path(g, relative); };
    auto move = [&at](const QString& from, const QString& to) { return Move{at(from), at(to)}; };

    write({{"a.txt", "A"}}, g);
    {
        const Renamer::Outcome outcome = Renamer::apply({move("a.txt", "x.txt")}, false);
        checks.expect(QStringLiteral("rename: a plain rename, contents untouched"),
                      errorText(outcome.error) + '|' + listing(g) + '|' + read(at("x.txt")),
                      QStringLiteral("nil|[\"x.txt\"]|A"));
    }

    write({{"p.txt", "P"}, {"q.txt", "Q"}}, at("swap"));
    // Neither move can go first, since each target is still in use.
    const QList<Move> swap{move("swap/p.txt", "swap/q.txt"), move("swap/q.txt", "swap/p.txt")};
    // One file steps aside, the other takes its place, and the first comes back under its new
    // name: three steps. Only their number is compared, as the temporary name isn't known here.
    checks.expect(QStringLiteral("rename: a swap needs one temporary name"),
                  static_cast<qint64>(Renamer::plan(swap).size()), qint64(3));
    {
        const Renamer::Outcome outcome = Renamer::apply(swap, false);
        // "QP" is p.txt followed by q.txt, so each file now holds the other's text.
        checks.expect(QStringLiteral("rename: swap (a→b while b→a) on real files"),
                      errorText(outcome.error) + '|' + listing(at("swap")) + '|' + read(at("swap/p.txt"))
                          + read(at("swap/q.txt")),
                      QStringLiteral("nil|[\"p.txt\", \"q.txt\"]|QP"));
    }

    write({{"1.txt", "one"}, {"2.txt", "two"}}, at("chain"));
    const QList<Move> chain{move("chain/1.txt", "chain/2.txt"), move("chain/2.txt", "chain/3.txt")};
    // Going in the order given, 1.txt would land on a 2.txt that is still there. Moving 2.txt to
    // 3.txt first frees the name.
    checks.expect(QStringLiteral("rename: a chain is reordered, with no temporary name"), Renamer::plan(chain),
                  QList<Move>{move("chain/2.txt", "chain/3.txt"), move("chain/1.txt", "chain/2.txt")});
    {
        const Renamer::Outcome outcome = Renamer::apply(chain, false);
        checks.expect(QStringLiteral("rename: chain (a→b while b→c) on real files"),
                      errorText(outcome.error) + '|' + listing(at("chain")) + '|' + read(at("chain/2.txt")) + '|'
                          + read(at("chain/3.txt")),
                      QStringLiteral("nil|[\"2.txt\", \"3.txt\"]|one|two"));
    }

    write({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}}, at("loop"));
    {
        // With a to b, b to c and c to a, file a ends up with C, b with A and c with B; d goes to
        // e and keeps D. Read in the order a, b, c, e, that is "CABD". The full listing would also
        // show a temporary name left behind.
        const Renamer::Outcome outcome = Renamer::apply(
            {move("loop/a", "loop/b"), move("loop/b", "loop/c"), move("loop/c", "loop/a"), move("loop/d", "loop/e")},
            false);
        checks.expect(QStringLiteral("rename: a three-way loop plus an unrelated file"),
                      errorText(outcome.error) + '|' + listing(at("loop")) + '|' + read(at("loop/a"))
                          + read(at("loop/b")) + read(at("loop/c")) + read(at("loop/e")),
                      QStringLiteral("nil|[\"a\", \"b\", \"c\", \"e\"]|CABD"));
    }

    write({{"lower.txt", "L"}}, at("capitals"));
    {
        // Where the file system ignores capitals, the target already exists: it is the source
        // itself, and must not count as taken. The listing shows the spelling that is really on
        // disk.
        const Renamer::Outcome outcome = Renamer::apply({move("capitals/lower.txt", "capitals/LOWER.txt")}, false);
        checks.expect(QStringLiteral("rename: changing only capitals"),
                      errorText(outcome.error) + '|' + listing(at("capitals")), QStringLiteral("nil|[\"LOWER.txt\"]"));
    }

    // The next four blocks share these files, and each expects all three to stay as they are. A
    // case that moved one would upset those after it.
    write({{"mine.txt", "mine"}, {"theirs.txt", "theirs"}, {"other.txt", "other"}}, at("taken"));
    {
        // The harmless move stands first on purpose: if it were carried out before the refusal,
        // "fine.txt" would show up in the listing.
        const Renamer::Outcome outcome =
            Renamer::apply({move("taken/other.txt", "taken/fine.txt"), move("taken/mine.txt", "taken/theirs.txt")},
                           false);
        const bool refused = outcome.error == RenameError::targetExists(at("taken/theirs.txt"));
        checks.expect(QStringLiteral("rename: a name taken by a file outside the batch stops everything"),
                      QString::fromLatin1(refused ? "true" : "false") + '|' + listing(at("taken")) + '|'
                          + read(at("taken/theirs.txt")),
                      QStringLiteral("true|[\"mine.txt\", \"other.txt\", \"theirs.txt\"]|theirs"));
    }
    {
        // This calls the single rename directly, without the batch around it, so the refusal has
        // to come from that step itself. Both contents are read to show that neither file was
        // lost.
        const std::optional<RenameError> error = Renamer::move(move("taken/mine.txt", "taken/theirs.txt"));
        checks.check(QStringLiteral("rename: the low-level rename refuses to replace an existing file"),
                     error.has_value() && read(at("taken/theirs.txt")) == QLatin1String("theirs")
                         && read(at("taken/mine.txt")) == QLatin1String("mine"));
    }
    {
        // "ghost.txt" was never written. Again the good move comes first, so that the listing
        // shows whether it was held back.
        const Renamer::Outcome outcome =
            Renamer::apply({move("taken/other.txt", "taken/fine.txt"), move("taken/ghost.txt", "taken/g.txt")}, false);
        const bool reported = outcome.error == RenameError::sourceMissing(at("taken/ghost.txt"));
        checks.expect(QStringLiteral("rename: a file that has vanished is reported, nothing else moves"),
                      QString::fromLatin1(reported ? "true" : "false") + '|' + listing(at("taken")),
                      QStringLiteral("true|[\"mine.txt\", \"other.txt\", \"theirs.txt\"]"));
    }
    {
        // One name as Linux spells it: "same.txt" and "SAME.txt" would be two.
        const Renamer::Outcome outcome =
            Renamer::apply({move("taken/mine.txt", "taken/same.txt"), move("taken/other.txt", "taken/same.txt")}, false);
        // No "same.txt" is on disk, so the clash lies within the batch alone.
        checks.expect(QStringLiteral("rename: two files asking for one name is refused"), outcome.error,
                      std::optional<RenameError>(RenameError::duplicateTarget(at("taken/same.txt"))));
    }

    write({{"box/in.txt", "in"}, {"top.txt", "top"}, {"blocker.txt", "blocker"}}, at("rollback"));
    {
        // "blocker.txt" is outside the batch and holds the second target. The names in "box" and
        // in the folder above must both be those from before the call.
        const Renamer::Outcome outcome = Renamer::apply(
            {move("rollback/box/in.txt", "rollback/box/out.txt"), move("rollback/top.txt", "rollback/blocker.txt")},
            false);
        checks.expect(QStringLiteral("rename: a failure part-way puts back what was already renamed"),
                      QString::fromLatin1(outcome.error ? "true" : "false") + '|' + listing(at("rollback/box")) + '|'
                          + listing(at("rollback")),
                      QStringLiteral("true|[\"in.txt\"]|[\"blocker.txt\", \"box\", \"top.txt\"]"));
    }
    {
        // Plays a batch by hand: the first step works, the second fails because "blocker.txt" is
        // there already.
        QList<Move> done;
        bool threw = false;
        for (const Move& step : {move("rollback/top.txt", "rollback/top2.txt"), move("rollback/box", "rollback/blocker.txt")}) {
            if (Renamer::move(step)) {
                threw = true;
                break;
            }
            // Added only after the step has succeeded, so the roll back gets finished steps and
            // nothing else.
            done.append(step);
        }
        // Returns what could not be put back, so 0 is wanted here, after one finished step.
        const QStringList stuck = Renamer::rollBack(done);
        checks.expect(QStringLiteral("rename: rolling back completed steps restores the names"),
                      QStringLiteral("%1|%2|%3|").arg(threw ? "true" : "false").arg(done.size()).arg(stuck.size())
                          + listing(at("rollback")),
                      QStringLiteral("true|1|0|[\"blocker.txt\", \"box\", \"top.txt\"]"));
    }
}

} // namespace Relabo::SelfTest
