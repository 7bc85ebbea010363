/*
 * Checks that batches of renames on real files can be put back. undoChecks goes through a swap
 * with a third rename, a folder renamed together with a file inside it, and a batch whose old name
 * has been taken meanwhile. The first case also follows the record through saving, loading and
 * clearing; the other two hand their batch straight to UndoStore::putBack. Results are joined into
 * one text, so a check compares success, names and contents together.
 */
#include "Relabo/Renamer/Renamer.h"
#include "Relabo/Renamer/UndoStore.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {
namespace {

QString listing(const QString& folder) { return ToolKit::ValueText::of(names(folder)); }

// The folder's listing, text files only (the store's folder and subfolders left out).
QString textListing(const QString& folder)
{
    QStringList texts;
    for (const QString& name : names(folder)) {
        if (name.endsWith(QLatin1String(".txt")))
            texts.append(name);
    }
    return ToolKit::ValueText::of(texts);
}

QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

void undoChecks(Checks& checks, const QString& u)
{
    auto at = [&u](const QString& relative) { return path(u, relative); };
    auto move = [&at](const QString& from, const QString& to) { return Move{at(from), at(to)}; };

    write({{"p.txt", "P"}, {"q.txt", "Q"}, {"r.txt", "R"}}, u);
    // p.txt and q.txt trade names, so neither can simply be renamed first without hitting the
    // other. Names alone would not show the swap, which is why contents are read: afterwards p.txt
    // holds Q.
    const QList<Move> moves{move("p.txt", "q.txt"), move("q.txt", "p.txt"), move("r.txt", "Renamed.txt")};
    // A whole second in UTC has no fraction or zone to lose in the file, and the loaded batch is
    // compared with this one in full.
    const Batch batch{QDateTime::fromSecsSinceEpoch(1'700'000'000, utc()), moves};
    const UndoStore store{at("support/last-rename.json")};

    Renamer::apply(moves, false);
    store.save(batch);
    checks.expect(QStringLiteral("undo: the batch is renamed as asked"), textListing(u) + '|' + read(at("p.txt")),
                  QStringLiteral("[\"Renamed.txt\", \"p.txt\", \"q.txt\"]|Q"));

    // A new store object on the same path has nothing in memory from the save, so the batch must
    // come from disk.
    const std::optional<Batch> loaded = UndoStore{at("support/last-rename.json")}.load();
    checks.expect(QStringLiteral("undo: the last batch is kept on disk"), loaded, std::optional<Batch>(batch));

    // If nothing was loaded, the right side is skipped and the result is false, so the empty
    // optional is not read.
    const bool putBack = loaded && UndoStore::putBack(*loaded).ok();
    checks.expect(QStringLiteral("undo: puts every name back, swap included"),
                  flag(putBack) + '|' + textListing(u) + '|' + read(at("p.txt")) + read(at("q.txt")) + read(at("r.txt")),
                  QStringLiteral("true|[\"p.txt\", \"q.txt\", \"r.txt\"]|PQR"));

    store.clear();
    checks.expect(QStringLiteral("undo: the record is cleared afterwards"), store.load(), std::optional<Batch>());

    write({{"old/in.txt", "in"}}, at("nest"));
    // Both moves use paths from before the batch: the file's target is nest/old/out.txt, yet it
    // ends up as nest/new/out.txt because its folder moves too.
    const Batch nest{QDateTime::currentDateTimeUtc(),
                     {move("nest/old", "nest/new"), move("nest/old/in.txt", "nest/old/out.txt")}};
    const bool nested = Renamer::apply(nest.moves, false).ok();
    checks.expect(QStringLiteral("rename: a folder and a file inside it in one batch"),
                  flag(nested) + '|' + listing(at("nest")) + '|' + listing(at("nest/new")),
                  QStringLiteral("true|[\"new\"]|[\"out.txt\"]"));
    const bool unnested = UndoStore::putBack(nest).ok();
    checks.expect(QStringLiteral("undo: …and back again"),
                  flag(unnested) + '|' + listing(at("nest")) + '|' + listing(at("nest/old")),
                  QStringLiteral("true|[\"old\"]|[\"in.txt\"]"));

    write({{"one.txt", "1"}, {"two.txt", "2"}}, at("late"));
    const Batch late{QDateTime::currentDateTimeUtc(),
                     {move("late/one.txt", "late/uno.txt"), move("late/two.txt", "late/dos.txt")}};
    Renamer::apply(late.moves, false);
    // Takes the name that dos.txt would need to go back to. one.txt is still free, but uno.txt
    // must stay as well: the batch goes back whole or not at all.
    write({{"two.txt", "squatter"}}, at("late"));
    const bool refused = !UndoStore::putBack(late).ok();
    checks.expect(QStringLiteral("undo: refuses, changing nothing, when an old name has since been taken"),
                  flag(refused) + '|' + listing(at("late")) + '|' + read(at("late/two.txt")),
                  QStringLiteral("true|[\"dos.txt\", \"two.txt\", \"uno.txt\"]|squatter"));
}

} // namespace Relabo::SelfTest
