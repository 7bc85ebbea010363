// The order of the file list.
#include "Relabo/Engine/FileOrder.h"
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Engine/RenameEngine.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace Relabo {
namespace {

// Plain string order by code point of the composed forms.
int codePointCompare(const QString& a, const QString& b)
{
    const QList<uint> left = NameFold::fold(a).toUcs4();
    const QList<uint> right = NameFold::fold(b).toUcs4();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    if (l == left.end())
        return r == right.end() ? 0 : -1;
    if (r == right.end())
        return 1;
    return *l < *r ? -1 : 1;
}

// Dates that are missing count as the earliest possible.
int dateCompare(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// Compares by name with collation keys made once per item.
class NameOrder {
public:
    explicit NameOrder(const QList<FileItem>& items)
        : m_items(items)
    {
        const QCollator collator = FileOrder::collator();
        m_keys.reserve(items.size());
        for (const FileItem& item : items)
            m_keys.append(collator.sortKey(item.name));
    }

    // Name, then full path; both in the given direction.
    bool before(qsizetype a, qsizetype b, bool ascending) const
    {
        int order = m_keys[a].compare(m_keys[b]);
        if (order == 0)
            order = codePointCompare(m_items[a].path(), m_items[b].path());
        return ascending ? order < 0 : order > 0;
    }

private:
    const QList<FileItem>& m_items;
    QList<QCollatorSortKey> m_keys;
};

bool byNameWith(const QCollator& collator, const FileItem& a, const FileItem& b, bool ascending)
{
    int order = collator.compare(a.name, b.name);
    if (order == 0)
        order = codePointCompare(a.path(), b.path());
    return ascending ? order < 0 : order > 0;
}

template <typename Compare>
bool byValue(const FileItem& a, const FileItem& b, bool ascending, Compare compare)
{
    const int order = compare(a, b);
    if (order != 0)
        return ascending ? order < 0 : order > 0;
    return RenameEngine::byNameThenPath(a, b);
}

int sizeCompare(const FileItem& a, const FileItem& b) { return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0); }
int createdCompare(const FileItem& a, const FileItem& b) { return dateCompare(a.created, b.created); }
int modifiedCompare(const FileItem& a, const FileItem& b) { return dateCompare(a.modified, b.modified); }

} // namespace

bool RenameEngine::byName(const FileItem& a, const FileItem& b, bool ascending)
{
    return byNameWith(FileOrder::collator(), a, b, ascending);
}

bool RenameEngine::byNameThenPath(const FileItem& a, const FileItem& b) { return byName(a, b, true); }

bool RenameEngine::byCreated(const FileItem& a, const FileItem& b, bool ascending)
{
    return byValue(a, b, ascending, createdCompare);
}

bool RenameEngine::byModified(const FileItem& a, const FileItem& b, bool ascending)
{
    return byValue(a, b, ascending, modifiedCompare);
}

bool RenameEngine::bySize(const FileItem& a, const FileItem& b, bool ascending)
{
    return byValue(a, b, ascending, sizeCompare);
}

QList<FileItem> RenameEngine::sorted(const QList<FileItem>& items, SortKey key, bool ascending)
{
    if (key == SortKey::manual || items.size() < 2)
        return items;

    const NameOrder names(items);
    int (*compare)(const FileItem&, const FileItem&) = nullptr;
    if (key == SortKey::created)
        compare = createdCompare;
    else if (key == SortKey::modified)
        compare = modifiedCompare;
    else if (key == SortKey::size)
        compare = sizeCompare;

    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (compare) {
            const int byKey = compare(items[a], items[b]);
            if (byKey != 0)
                return ascending ? byKey < 0 : byKey > 0;
            return names.before(a, b, true);  // ties always in ascending name order
        }
        return names.before(a, b, ascending);
    });

    QList<FileItem> result;
    result.reserve(items.size());
    for (const qsizetype i : order)
        result.append(items[i]);
    return result;
}

} // namespace Relabo
