#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

namespace Holdra {

// What a drag may do, with the values the tool contract gives them (copy 1,
// link 2, generic 4, private 8, move 16, delete 32). Qt knows no "generic":
// at Qt's edge it counts as copy; private and delete are never offered.
struct DragOperations {
    static constexpr unsigned copy = 1;
    static constexpr unsigned link = 2;
    static constexpr unsigned generic = 4;
    static constexpr unsigned privateOp = 8;
    static constexpr unsigned move = 16;
    static constexpr unsigned deleteOp = 32;

    unsigned raw = 0;

    bool isEmpty() const { return raw == 0; }
    // Every operation of the other set is allowed here.
    bool allows(unsigned operations) const { return (raw & operations) == operations; }

    // What a drag offers with the keys held, as GTK offers it and every
    // Linux file manager reads it: Ctrl asks for a copy, Shift for a move,
    // both for a link, each alone; with neither, or where the one asked for
    // is not allowed, all that is allowed.
    DragOperations forKeys(bool control, bool shift) const
    {
        const unsigned asked = control && shift ? link : control ? copy | generic : shift ? move : 0;
        const unsigned offered = raw & asked;
        return {offered != 0 ? offered : raw};
    }

    // The action a drop takes unless the target picks another: copy where
    // it is allowed, else move, else link.
    Qt::DropAction preferredQt() const
    {
        const Qt::DropActions actions = toQt();
        for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
            if (actions & action)
                return action;
        return Qt::IgnoreAction;
    }

    Qt::DropActions toQt() const
    {
        Qt::DropActions actions;
        if (raw & (copy | generic))
            actions |= Qt::CopyAction;
        if (raw & link)
            actions |= Qt::LinkAction;
        if (raw & move)
            actions |= Qt::MoveAction;
        return actions;
    }
    static DragOperations fromQt(Qt::DropActions actions)
    {
        unsigned raw = 0;
        if (actions & Qt::CopyAction)
            raw |= copy;
        if (actions & Qt::LinkAction)
            raw |= link;
        if (actions & Qt::MoveAction)
            raw |= move;
        return {raw};
    }
    // "copy, link, generic and move (23)", "none (0)".
    QString described() const
    {
        QStringList names;
        const std::pair<unsigned, const char*> table[] = {{copy, "copy"},   {link, "link"}, {generic, "generic"},
                                                          {privateOp, "private"}, {move, "move"}, {deleteOp, "delete"}};
        for (const auto& [value, name] : table)
            if (raw & value)
                names << QString::fromLatin1(name);
        QString text = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
        if (names.size() > 1) {
            const qsizetype last = text.lastIndexOf(QStringLiteral(", "));
            text.replace(last, 2, QStringLiteral(" and "));
        }
        return text + QStringLiteral(" (") + QString::number(raw) + QStringLiteral(")");
    }

    friend bool operator==(const DragOperations&, const DragOperations&) = default;
};

} // namespace Holdra
