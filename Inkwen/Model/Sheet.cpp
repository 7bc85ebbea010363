/*
 * Looks up marks by id, numbers the steps and hands out new ids and step orders.
 */
#include "Inkwen/Model/Sheet.h"

namespace Inkwen {

std::optional<Mark> Sheet::mark(qint64 id) const
{
    for (const Mark& m : marks)
        if (m.id == id)
            return m;
    return std::nullopt;
}

std::optional<int> Sheet::stepNumber(qint64 id) const
{
    const auto found = mark(id);
    if (!found || found->kind != MarkKind::step)
        return std::nullopt;
    // Counting instead of storing numbers closes gaps: with orders 1, 4 and 7, the step of order 4
    // shows 2.
    int lower = 0;
    for (const Mark& m : marks)
        if (m.kind == MarkKind::step && m.order < found->order)
            ++lower;
    return 1 + lower;
}

qint64 Sheet::add(Mark mark)
{
    mark.id = nextID++;
    if (mark.kind == MarkKind::step)
        mark.order = nextOrder++;
    marks.append(mark);
    return mark.id;
}

} // namespace Inkwen
