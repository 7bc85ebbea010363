// The checks of the rename engine: one changed name, then the whole list.
#include "Relabo/Engine/Characters.h"
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Engine/RenameEngine.h"

namespace Relabo {
namespace {

constexpr qsizetype maxNameBytes = 255;

} // namespace

std::optional<Problem> RenameEngine::check(const NameParts& parts, const QString& original)
{
    const QString name = parts.name();
    if (Characters::trimmedHorizontally(parts.stem).isEmpty() || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return Problem::empty();

    // Code units are walked, so a slash or colon carrying a combining mark is
    // caught as well; the first offending one decides the text.
    for (const QChar c : name) {
        if (c == QLatin1Char('/'))
            return Problem::illegal(QStringLiteral("a slash (/)"));
        if (c == QLatin1Char(':'))
            return Problem::illegal(QStringLiteral("a colon (:)"));
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return Problem::illegal(QStringLiteral("a line break or control character"));
    }

    if (name.toUtf8().size() > maxNameBytes)
        return Problem::tooLong();
    if (name.startsWith(QLatin1Char('.')) && !original.startsWith(QLatin1Char('.')))
        return Problem::hidden();
    return std::nullopt;
}

void RenameEngine::findClashes(QList<Proposal>& proposals, const QHash<QString, QSet<QString>>& existing)
{
    QHash<QString, QList<qsizetype>> groups;
    QHash<QString, QSet<QString>> leaving;
    groups.reserve(proposals.size());
    for (qsizetype i = 0; i < proposals.size(); ++i) {
        const Proposal& proposal = proposals[i];
        groups[proposal.directory + QLatin1Char('/') + NameFold::fold(proposal.newName)].append(i);
        leaving[proposal.directory].insert(NameFold::fold(proposal.originalName));
    }

    for (const QList<qsizetype>& members : std::as_const(groups)) {
        if (members.size() < 2)
            continue;
        for (const qsizetype i : members) {
            if (!proposals[i].problem)
                proposals[i].problem = Problem::duplicate();
        }
    }

    for (Proposal& proposal : proposals) {
        if (proposal.problem || NameFold::same(proposal.newName, proposal.originalName))
            continue;
        const auto present = existing.constFind(proposal.directory);
        if (present == existing.constEnd())
            continue;
        const QString key = NameFold::fold(proposal.newName);
        // A name that a listed file is giving up is free for another.
        if (present->contains(key) && !leaving.value(proposal.directory).contains(key))
            proposal.problem = Problem::exists();
    }
}

} // namespace Relabo
