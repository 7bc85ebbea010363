#include "Leafrin/Bench/PagePlan.h"

#include <algorithm>

namespace Leafrin {

PagePlan::PagePlan(int pageCount) : originalCount(pageCount)
{
    for (int index = 0; index < pageCount; ++index)
        pageSlots.append(PageSlot{QUuid::createUuid(), index, 0});
}

void PagePlan::rotate(const QSet<QUuid>& ids, int degrees)
{
    for (PageSlot& slot : pageSlots) {
        if (ids.contains(slot.id)) {
            int turn = (slot.turn + degrees) % 360;
            if (turn < 0)
                turn += 360;
            slot.turn = turn;
        }
    }
}

void PagePlan::remove(const QSet<QUuid>& ids)
{
    pageSlots.removeIf([&](const PageSlot& slot) { return ids.contains(slot.id); });
}

void PagePlan::move(const QUuid& dragged, const QUuid& onto)
{
    if (dragged == onto)
        return;
    const auto indexOf = [&](const QUuid& id) {
        const auto it = std::find_if(pageSlots.cbegin(), pageSlots.cend(), [&](const PageSlot& s) { return s.id == id; });
        return it == pageSlots.cend() ? qsizetype(-1) : qsizetype(it - pageSlots.cbegin());
    };
    const qsizetype from = indexOf(dragged);
    const qsizetype to = indexOf(onto);
    if (from < 0 || to < 0)
        return;
    pageSlots.move(from, to);
}

void PagePlan::move(const QSet<QUuid>& ids, int step)
{
    if (step != -1 && step != 1)
        return;
    QList<qsizetype> positions;
    for (qsizetype index = 0; index < pageSlots.size(); ++index) {
        if (ids.contains(pageSlots[index].id))
            positions.append(index);
    }
    if (step == 1)
        std::reverse(positions.begin(), positions.end());
    for (const qsizetype position : positions) {
        const qsizetype neighbour = position + step;
        if (neighbour < 0 || neighbour >= pageSlots.size() || ids.contains(pageSlots[neighbour].id))
            continue;
        pageSlots.swapItemsAt(position, neighbour);
    }
}

bool PagePlan::isUnchanged() const
{
    if (pageSlots.size() != originalCount)
        return false;
    for (qsizetype index = 0; index < pageSlots.size(); ++index) {
        if (pageSlots[index].source != index || pageSlots[index].turn != 0)
            return false;
    }
    return true;
}

int PagePlan::turnedCount() const
{
    return static_cast<int>(std::count_if(pageSlots.cbegin(), pageSlots.cend(), [](const PageSlot& s) { return s.turn != 0; }));
}

} // namespace Leafrin
