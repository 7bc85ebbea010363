#pragma once

#include "Leafrin/Bench/PageSlot.h"

#include <QList>
#include <QSet>

namespace Leafrin {

// The organise tool's plan: which pages the organised copy has, in which
// order and turned how far.
struct PagePlan {
    // Named so because "slots" is a word Qt keeps for itself.
    QList<PageSlot> pageSlots;
    int originalCount = 0;

    PagePlan() = default;
    // One unturned slot per page, in page order, each with a new id.
    explicit PagePlan(int pageCount);

    // Adds degrees to the turn of every listed slot, kept within 0 to 359.
    void rotate(const QSet<QUuid>& ids, int degrees);
    // Removes the listed pageSlots; the others keep their order.
    void remove(const QSet<QUuid>& ids);
    // Puts the dragged slot where the target was: after it when dragged
    // down, before it when dragged up. Unknown or equal ids change nothing.
    void move(const QUuid& dragged, const QUuid& onto);
    // Moves the listed pageSlots one place earlier (-1) or later (1), a selected
    // run as a whole; other steps change nothing.
    void move(const QSet<QUuid>& ids, int step);

    // Every page in its place, unturned.
    bool isUnchanged() const;
    int turnedCount() const;

    friend bool operator==(const PagePlan&, const PagePlan&) = default;
};

} // namespace Leafrin
