/*
 * Works out new picks from presses, releases, arrow steps and key codes, touching nothing but a
 * set of ids and one anchor. A press settles the picks at once, except on an item already picked,
 * where the decision waits for release(); the two therefore belong in pairs, press first. The
 * caller passes the shelf's current order each time, and calls prune() with the surviving ids when
 * items go. Keys take two steps: a Qt key becomes a key code, then the code becomes an action.
 */
#include "Holdra/Panel/ShelfSelection.h"

#include <QHash>

#include <algorithm>

namespace Holdra {

void ShelfSelection::toggle(const QUuid& id)
{
    if (ids.contains(id)) {
        ids.remove(id);
        if (anchor == id)
            anchor.reset();
    } else {
        ids.insert(id);
        anchor = id;
    }
}

void ShelfSelection::press(const QUuid& id, const QList<QUuid>& order, bool command, bool shift)
{
    pendingCollapse.reset();
    if (command) {
        toggle(id);
        return;
    }
    // With order A B C D and the anchor on B, Shift+click on D picks positions 1 to 3: B, C and D.
    // The anchor stays on B, so Shift+click on A then gives A and B. An anchor no longer in the
    // order falls through to a plain press.
    if (shift && anchor) {
        const qsizetype from = order.indexOf(*anchor);
        const qsizetype to = order.indexOf(id);
        if (from >= 0 && to >= 0) {
            ids.clear();
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                ids.insert(order.at(i));
            return;
        }
    }
    // Collapsing here would lose the group before a drag could carry it, so picks and anchor stay
    // as they are.
    if (ids.contains(id)) {
        pendingCollapse = id;
        return;
    }
    ids = {id};
    anchor = id;
}

void ShelfSelection::release(bool moved)
{
    if (pendingCollapse && !moved) {
        ids = {*pendingCollapse};
        anchor = *pendingCollapse;
    }
    pendingCollapse.reset();
}

QList<QUuid> ShelfSelection::dragIDs(const std::optional<QUuid>& id, const QList<QUuid>& present) const
{
    if (!id)
        return present;
    if (!present.contains(*id))
        return {};
    if (!ids.contains(*id))
        return {*id};
    QList<QUuid> picked;
    for (const QUuid& each : present)
        if (ids.contains(each))
            picked.append(each);
    return picked;
}

void ShelfSelection::step(int amount, const QList<QUuid>& order)
{
    if (order.isEmpty())
        return;
    const qsizetype last = order.size() - 1;
    // Without a usable anchor, a step back starts at the last item and others at the first. At
    // index 2 of three, a step of 1 is clamped from 3 to 2 and stays put.
    qsizetype target = amount < 0 ? last : 0;
    if (anchor) {
        if (const qsizetype at = order.indexOf(*anchor); at >= 0)
            target = std::clamp<qsizetype>(at + amount, 0, last);
    }
    ids = {order.at(target)};
    anchor = order.at(target);
}

void ShelfSelection::selectAll(const QList<QUuid>& order)
{
    ids = QSet<QUuid>(order.begin(), order.end());
    anchor = order.isEmpty() ? std::nullopt : std::optional<QUuid>(order.first());
}

void ShelfSelection::clear()
{
    ids.clear();
    anchor.reset();
    pendingCollapse.reset();
}

void ShelfSelection::prune(const QSet<QUuid>& keeping)
{
    ids.intersect(keeping);
    // A set has no order, so the new anchor is an arbitrary surviving pick.
    if (anchor && !keeping.contains(*anchor))
        anchor = ids.isEmpty() ? std::nullopt : std::optional<QUuid>(*ids.constBegin());
}

std::optional<ShelfKey> ShelfKey::from(int keyCode, bool command, bool vertical)
{
    switch (keyCode) {
    case 0:
        return command ? std::optional<ShelfKey>({Kind::selectAll, 0}) : std::nullopt;
    case 49:
        return command ? std::nullopt : std::optional<ShelfKey>({Kind::preview, 0});
    case 51:
    case 117:
        return ShelfKey{Kind::remove, 0};
    case 53:
        return ShelfKey{Kind::hide, 0};
    case 123:
        return vertical ? std::nullopt : std::optional<ShelfKey>({Kind::step, -1});
    case 124:
        return vertical ? std::nullopt : std::optional<ShelfKey>({Kind::step, 1});
    case 125:
        return vertical ? std::optional<ShelfKey>({Kind::step, 1}) : std::nullopt;
    case 126:
        return vertical ? std::optional<ShelfKey>({Kind::step, -1}) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> ShelfKey::keyCode(int qtKey)
{
    static const QHash<int, int> codes{
        {Qt::Key_A, 0},       {Qt::Key_Space, 49}, {Qt::Key_Backspace, 51}, {Qt::Key_Delete, 117},
        {Qt::Key_Escape, 53}, {Qt::Key_Left, 123}, {Qt::Key_Right, 124},    {Qt::Key_Down, 125},
        {Qt::Key_Up, 126},
    };
    if (const auto found = codes.constFind(qtKey); found != codes.constEnd())
        return *found;
    // None rather than 0, because 0 is the code for A.
    return std::nullopt;
}

} // namespace Holdra
