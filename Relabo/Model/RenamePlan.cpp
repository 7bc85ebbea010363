#include "Relabo/Model/RenamePlan.h"

#include "Relabo/Engine/NameFold.h"
#include "Relabo/Scan/FileIdentity.h"

#include <QHash>
#include <QUuid>

#include <algorithm>

namespace Relabo {
namespace {

QString joined(const QString& directory, const QString& name)
{
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

} // namespace

RenamePlan RenamePlan::from(const QList<Proposal>& preview, const QList<FileItem>& items)
{
    QHash<QUuid, FileIdentity> scanned;
    for (const FileItem& item : items)
        scanned.insert(item.id, item.identity);
    RenamePlan plan;
    for (const Proposal& proposal : preview) {
        if (NameFold::same(proposal.newName, proposal.originalName))
            continue;
        const QString from = joined(proposal.directory, proposal.originalName);
        // Renamed only while the name still holds the file that was listed.
        const FileIdentity listed = scanned.value(proposal.id);
        const auto now = FileIdentity::of(from);
        if (listed.known() && now && *now != listed) {
            plan.swapped.append(proposal.originalName);
            continue;
        }
        plan.moves.append(Move{from, joined(proposal.directory, proposal.newName)});
    }
    return plan;
}

QString RenamePlan::leftAloneText() const
{
    if (swapped.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& name : swapped)
        quoted.append(QStringLiteral("\u201C") + name + QStringLiteral("\u201D"));
    if (swapped.size() == 1)
        return quoted.first() + QStringLiteral(" was left alone: another file took its place after it was listed.");
    return quoted.join(QStringLiteral(", ")) +
           QStringLiteral(" were left alone: other files took their places after they were listed.");
}

QString RenamePlan::refusal(const QList<Proposal>& preview)
{
    const auto clash = std::find_if(preview.cbegin(), preview.cend(), [](const Proposal& proposal) {
        return proposal.problem && proposal.problem->kind == Problem::Kind::exists;
    });
    if (clash != preview.cend())
        return QStringLiteral("Nothing was renamed: the folder changed and some new names now clash.");
    const auto first = std::find_if(preview.cbegin(), preview.cend(),
                                    [](const Proposal& proposal) { return proposal.problem.has_value(); });
    if (first == preview.cend())
        return QStringLiteral("Nothing was renamed.");
    const auto others = std::count_if(first + 1, preview.cend(),
                                      [](const Proposal& proposal) { return proposal.problem.has_value(); });
    QString which = QStringLiteral("\u201C%1\u201D").arg(first->originalName);
    if (others > 0)
        which += QStringLiteral(" and %1 more").arg(others);
    return QStringLiteral("Nothing was renamed. %1 (%2).").arg(first->problem->message(), which);
}

} // namespace Relabo
