#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace Holdra {

// Which items are picked, and the rules of picking them the way a file list
// does. Pure functions of the record and the list of ids they are given.
struct ShelfSelection {
    QSet<QUuid> ids;
    // Where Shift+click runs and arrow steps are measured from.
    std::optional<QUuid> anchor;
    // A picked item pressed without modifiers: the picks collapse to it at
    // release unless the press became a drag.
    std::optional<QUuid> pendingCollapse;

    void press(const QUuid& id, const QList<QUuid>& order, bool command, bool shift);
    void release(bool moved);
    // What a drag from an item (none: the "Drag all" handle) carries, over
    // the present items in shelf order.
    QList<QUuid> dragIDs(const std::optional<QUuid>& id, const QList<QUuid>& present) const;
    void step(int amount, const QList<QUuid>& order);
    void selectAll(const QList<QUuid>& order);
    void prune(const QSet<QUuid>& keeping);
    // Lets go of everything: no picks, no anchor, no pending press.
    void clear();
    // Adds an unpicked item and anchors it, or takes a picked one out (as Ctrl+click).
    void toggle(const QUuid& id);

    // The pending collapse is not part of what is picked.
    friend bool operator==(const ShelfSelection& a, const ShelfSelection& b)
    {
        return a.ids == b.ids && a.anchor == b.anchor;
    }
};

// The keys the shelf understands. Key codes are those of the tool contract
// (positions on an ANSI keyboard: 0 A, 49 Space, 51 Backspace, 117 Delete,
// 53 Escape, 123 to 126 the arrows); "command" is Ctrl here.
struct ShelfKey {
    enum class Kind { step, preview, remove, selectAll, hide };
    Kind kind = Kind::hide;
    int amount = 0;  // step: how many places

    static std::optional<ShelfKey> from(int keyCode, bool command, bool vertical);
    // The key code of a Qt key, none for a key the shelf never reads.
    static std::optional<int> keyCode(int qtKey);

    friend bool operator==(const ShelfKey&, const ShelfKey&) = default;
};

} // namespace Holdra
