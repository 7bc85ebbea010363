#include "Catch/Engine/NotchChoice.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Catch {

QList<NotchChoice> NotchChoice::pick(const QList<CatchJob>& jobs, int count)
{
    QList<NotchChoice> tiles;
    if (count <= 0)
        return tiles;

    // Every family's ways from the whole list, gathered in one pass so a long
    // list costs no more than a walk.
    QHash<QString, QList<CatchJob>> ways;
    for (const CatchJob& job : jobs) {
        if (job.job.family)
            ways[job.familyKey()].append(job);
    }

    QSet<QString> seen;
    for (const CatchJob& job : jobs) {
        if (tiles.size() >= count)
            break;
        if (!job.job.family) {
            tiles.append(NotchChoice(job, {}));
            continue;
        }
        const QString key = job.familyKey();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QList<CatchJob> family = ways.value(key);
        std::stable_sort(family.begin(), family.end(),
                         [](const CatchJob& a, const CatchJob& b) { return a.place < b.place; });
        tiles.append(NotchChoice(job, family));
    }
    return tiles;
}

} // namespace Catch
