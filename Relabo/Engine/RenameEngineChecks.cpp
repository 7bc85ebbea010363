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

namespace {

// Files whose names differ only in how their accents are encoded stand side
// by side in a folder that keeps names as written; the file manager shows
// them alike. Giving each the same change (a suffix, say) keeps them as far
// apart as they were, so they are no clash as long as every new name is still
// spelled differently. Any other file joining the group is one.
bool twinsKeptApart(const QList<Proposal>& proposals, const QList<qsizetype>& members)
{
    QSet<QString> originals;
    QSet<QString> names;
    const Proposal& first = proposals[members.first()];
    const QString original = NameFold::fold(first.originalName);
    const QString name = NameFold::fold(first.newName);
    for (const qsizetype i : members) {
        const Proposal& proposal = proposals[i];
        // Capitals count here: names apart only by capitals are no twins.
        if (NameFold::fold(proposal.originalName) != original || NameFold::fold(proposal.newName) != name)
            return false;
        originals.insert(proposal.originalName);
        names.insert(proposal.newName);
    }
    return originals.size() == members.size() && names.size() == members.size();
}

} // namespace

void RenameEngine::findClashes(QList<Proposal>& proposals, const Context& context)
{
    const auto keyIn = [&context](const QString& folder, const QString& name) {
        return NameFold::key(name, context.caseless.contains(folder));
    };
    QHash<QString, QList<qsizetype>> groups;
    QHash<QString, QSet<QString>> leaving;
    groups.reserve(proposals.size());
    for (qsizetype i = 0; i < proposals.size(); ++i) {
        const Proposal& proposal = proposals[i];
        groups[proposal.directory + QLatin1Char('/') + keyIn(proposal.directory, proposal.newName)].append(i);
        leaving[proposal.directory].insert(keyIn(proposal.directory, proposal.originalName));
    }

    for (const QList<qsizetype>& members : std::as_const(groups)) {
        if (members.size() < 2 || twinsKeptApart(proposals, members))
            continue;
        for (const qsizetype i : members) {
            if (!proposals[i].problem)
                proposals[i].problem = Problem::duplicate();
        }
    }

    // The names on disk of each caseless folder, under the same keys.
    QHash<QString, QSet<QString>> caselessPresent;
    for (Proposal& proposal : proposals) {
        if (proposal.problem || NameFold::same(proposal.newName, proposal.originalName))
            continue;
        const auto listed = context.existing.constFind(proposal.directory);
        if (listed == context.existing.constEnd())
            continue;
        const QSet<QString>* present = &*listed;
        if (context.caseless.contains(proposal.directory)) {
            auto keyed = caselessPresent.find(proposal.directory);
            if (keyed == caselessPresent.end()) {
                QSet<QString> keys;
                keys.reserve(listed->size());
                for (const QString& name : *listed)
                    keys.insert(NameFold::key(name, true));
                keyed = caselessPresent.insert(proposal.directory, keys);
            }
            present = &*keyed;
        }
        const QString key = keyIn(proposal.directory, proposal.newName);
        // A name that a listed file is giving up is free for another.
        if (present->contains(key) && !leaving.value(proposal.directory).contains(key))
            proposal.problem = Problem::exists();
    }
}

} // namespace Relabo
