#include "Leafrin/Document/SplitNaming.h"

#include <QSet>

namespace Leafrin {

QList<SplitOutput> splitOutputs(const QString& base, const QList<PageRanges::Range>& ranges, SplitMode mode,
                                int pageCount)
{
    const int width = static_cast<int>(QString::number(pageCount).size());
    const auto padded = [width](int n) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    QList<SplitOutput> outputs;
    switch (mode) {
    case SplitMode::oneFile: {
        const QList<int> pages = PageRanges::pages(ranges);
        if (!pages.isEmpty())
            outputs.append({base + QStringLiteral(" - extracted.pdf"), pages});
        break;
    }
    case SplitMode::perRange:
        for (const auto& range : ranges) {
            QList<int> pages;
            for (int page = range.lower; page <= range.upper; ++page)
                pages.append(page);
            const QString name = range.lower == range.upper
                                     ? base + QStringLiteral(" - page ") + padded(range.lower) + QStringLiteral(".pdf")
                                     : base + QStringLiteral(" - pages ") + padded(range.lower) + u'-'
                                           + padded(range.upper) + QStringLiteral(".pdf");
            outputs.append({name, pages});
        }
        break;
    case SplitMode::perPage: {
        QSet<int> seen;
        for (const int page : PageRanges::pages(ranges)) {
            if (seen.contains(page))
                continue;
            seen.insert(page);
            outputs.append({base + QStringLiteral(" - page ") + padded(page) + QStringLiteral(".pdf"), {page}});
        }
        break;
    }
    }
    return outputs;
}

} // namespace Leafrin
