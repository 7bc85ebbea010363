#include "Leafrin/Ranges/PageRanges.h"

#include <algorithm>
#include <optional>

namespace Leafrin {
namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// At most nine ASCII digits, so the value always fits.
std::optional<int> number(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QStringList items(QString text)
{
    text.replace(QChar(0x2013), u'-');
    text.replace(QChar(0x2014), u'-');
    text.replace(u';', u',');
    QStringList result;
    QString current;
    auto finish = [&] {
        const QString trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
        current.clear();
    };
    for (const QChar c : text) {
        if (c == u',' || isLineBreak(c))
            finish();
        else
            current.append(c);
    }
    finish();
    return result;
}

} // namespace

QString PageRanges::Problem::message() const
{
    switch (m_kind) {
    case Kind::unreadable:
        return QStringLiteral("Can't read \u201C") + m_item
               + QStringLiteral("\u201D. Use page numbers and ranges like 1-3, 7, 10-12.");
    case Kind::beyondEnd:
        return QStringLiteral("There is no page %1. This PDF has %2 page%3.")
            .arg(m_page)
            .arg(m_pageCount)
            .arg(m_pageCount == 1 ? QString() : QStringLiteral("s"));
    case Kind::backwards:
        return QStringLiteral("\u201C") + m_item + QStringLiteral("\u201D runs backwards. Put the lower page first.");
    case Kind::empty:
        return QStringLiteral("No pages chosen yet.");
    case Kind::startsAtOne:
        return QStringLiteral("Page numbers start at 1.");
    }
    return {};
}

PageRanges::Parsed PageRanges::parse(const QString& text, int pageCount)
{
    const QStringList all = items(text);
    if (all.isEmpty())
        return Problem::empty();
    QList<Range> ranges;
    for (const QString& item : all) {
        int lower = 0;
        int upper = 0;
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            const auto page = number(item);
            if (!page)
                return Problem::unreadable(item);
            lower = upper = *page;
        } else {
            const QString left = item.left(dash).trimmed();
            const QString right = item.mid(dash + 1).trimmed();
            if (left.isEmpty() && right.isEmpty())
                return Problem::unreadable(item);
            if (left.isEmpty()) {
                lower = 1;
            } else {
                const auto page = number(left);
                if (!page)
                    return Problem::unreadable(item);
                lower = *page;
            }
            if (right.isEmpty()) {
                upper = pageCount;
            } else {
                const auto page = number(right);
                if (!page)
                    return Problem::unreadable(item);
                upper = *page;
            }
        }
        if (lower < 1 || upper < 1)
            return Problem::startsAtOne();
        if (lower > pageCount)
            return Problem::beyondEnd(lower, pageCount);
        if (upper > pageCount)
            return Problem::beyondEnd(upper, pageCount);
        if (upper < lower)
            return Problem::backwards(item);
        ranges.append(Range{lower, upper});
    }
    return ranges;
}

QList<int> PageRanges::pages(const QList<Range>& ranges)
{
    QList<int> result;
    for (const Range& range : ranges) {
        for (int page = range.lower; page <= range.upper; ++page)
            result.append(page);
    }
    return result;
}

QString PageRanges::text(const QSet<int>& pages)
{
    QList<int> sorted(pages.begin(), pages.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList runs;
    qsizetype start = 0;
    while (start < sorted.size()) {
        qsizetype end = start;
        while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1)
            ++end;
        runs.append(end == start ? QString::number(sorted[start])
                                 : QStringLiteral("%1-%2").arg(sorted[start]).arg(sorted[end]));
        start = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace Leafrin
