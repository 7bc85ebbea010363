/*
 * Checks how the rename engine judges names that collide, either with another row of the same list
 * or with a name already in the folder. Each case runs made-up items through a preview and
 * compares what comes back row by row, so the order of the items matters. The folders count as
 * ignoring capitals, and the later cases also hand in a listing of the names already there.
 */
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {
namespace {

using Problems = QList<std::optional<Problem>>;

// Keeps one entry per proposal, nullopt for a row without a problem, so each position still points
// at its item.
Problems problemsOf(const QList<Proposal>& proposals)
{
    Problems result;
    for (const Proposal& proposal : proposals)
        result.append(proposal.problem);
    return result;
}

ReplaceRule replace(const QString& find, const QString& with) { return ReplaceRule{find, with, false, false, false}; }

} // namespace

void clashChecks(Checks& checks)
{
    // The made-up folders stand on a file system that ignores capitals, as a
    // USB stick in FAT does: there "Report.txt" and "report.txt" are one name.
    const QSet<QString> caseless{QStringLiteral("/t"), QStringLiteral("/x"), QStringLiteral("/y")};
    const RemoveRule lastOne{RemoveMode::last, 1, 1};
    // Dropping the last character before the extension turns a1 and a2 both into "a.txt", while c3
    // becomes "c.txt" and stays free.
    checks.expect(QStringLiteral("clash: two files getting the same name are both flagged"),
                  problemsOf(preview(items({"a1.txt", "a2.txt", "c3.txt"}, "/t"), {lastOne}, {}, caseless)),
                  Problems{Problem::duplicate(), Problem::duplicate(), std::nullopt});
    // Taking the "1" out of "report1.txt" gives "report.txt", which meets "Report.txt" only
    // because "/t" is in the caseless set. The row that keeps its name is expected to be flagged
    // as well.
    checks.expect(QStringLiteral("clash: a renamed file landing on one that keeps its name"),
                  problemsOf(preview(items({"Report.txt", "report1.txt"}, "/t"), {replace("1", QString())}, {}, caseless)),
                  Problems{Problem::duplicate(), Problem::duplicate()});
    checks.expect(QStringLiteral("clash: the same name in two different folders is fine"),
                  problemsOf(preview(items({"a1.txt"}, "/x") + items({"a2.txt"}, "/y"), {lastOne}, {}, caseless)),
                  Problems{std::nullopt, std::nullopt});

    // The folder "/t" already holds these names, folded as the engine folds them.
    const QHash<QString, QSet<QString>> listing{{QStringLiteral("/t"), {"a.txt", "b.txt", "taken.txt"}}};
    // "a.txt" becomes "Taken.txt", and the listing holds "taken.txt". No row of the list owns that
    // name, so the problem is exists, not duplicate.
    checks.expect(QStringLiteral("clash: a name already used by a file outside the list"),
                  problemsOf(preview(items({"a.txt"}, "/t"), {replace("a", "Taken")}, listing, caseless)),
                  Problems{Problem::exists()});
    {
        // The three rules swap the names by way of "#": a becomes # and then b, while b becomes a.
        // Both new names are in the listing, but their owners are in the list and give them up.
        RenameContext context;
        context.existing = listing;
        context.caseless = caseless;
        QStringList rows;
        for (const Proposal& proposal :
             RenameEngine::preview(items({"a.txt", "b.txt"}, "/t"),
                                   {Rule::make(replace("a", "#")), Rule::make(replace("b", "a")),
                                    Rule::make(replace("#", "b"))},
                                   context))
            rows.append(proposal.newName + (proposal.problem ? QStringLiteral("|false") : QStringLiteral("|true")));
        checks.expect(QStringLiteral("clash: a swap inside the list is not a collision"), rows,
                      QStringList{"b.txt|true", "a.txt|true"});
    }
    // "A.txt" folds to the "a.txt" in the listing, which is this file's own old name.
    checks.expect(QStringLiteral("clash: changing only capitals is not a collision with itself"),
                  problemsOf(preview(items({"a.txt"}, "/t"), {CaseRule{CaseMode::upper}}, listing, caseless)),
                  Problems{std::nullopt});
}

} // namespace Relabo::SelfTest
