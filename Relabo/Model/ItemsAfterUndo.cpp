#include "Relabo/Model/ItemsAfterUndo.h"

#include <algorithm>

namespace Relabo {
namespace {

int pathDepth(const QString& path) { return int(path.count(QLatin1Char('/'))); }

} // namespace

QList<FileItem> itemsAfterUndo(const Batch& batch, QList<FileItem> items)
{
    QList<Move> back;
    for (const Move& move : batch.moves)
        back.append(Move{move.to, move.from});
    std::stable_sort(back.begin(), back.end(),
                     [](const Move& a, const Move& b) { return pathDepth(a.from) < pathDepth(b.from); });

    for (FileItem& item : items) {
        QString path = item.path();
        for (const Move& step : std::as_const(back)) {
            if (path == step.from)
                path = step.to;
            else if (path.startsWith(step.from + QLatin1Char('/')))
                path = step.to + path.mid(step.from.size());
        }
        if (path == item.path())
            continue;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        item.directory = slash <= 0 ? QStringLiteral("/") : path.left(slash);
        item.name = path.mid(slash + 1);
    }
    return items;
}

} // namespace Relabo
