#pragma once

#include "Holdra/Panel/ShelfSelection.h"

#include <QObject>

namespace Holdra {

// What the running shelf's views show that is neither a setting nor an item:
// the picks, whether a drag over the shelf would be taken, whether the panel
// is on screen, and whether the shortcut was refused. Main thread only; each
// change is announced once, and a write that changes nothing is not announced
// (a press on a picked item only notes the pending collapse, which views
// never show).
class ShelfState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const ShelfSelection& selection() const { return m_selection; }
    bool dropTargeted() const { return m_dropTargeted; }
    bool shelfVisible() const { return m_shelfVisible; }
    bool shortcutTaken() const { return m_shortcutTaken; }

    // Applies one rule to the selection: one announcement when the picks or
    // the anchor changed, none otherwise.
    template <typename Change>
    void changeSelection(Change&& change)
    {
        const ShelfSelection before = m_selection;
        change(m_selection);
        if (!(m_selection == before))
            emit selectionChanged();
    }
    void setSelection(const ShelfSelection& selection)
    {
        const bool same = selection == m_selection;
        m_selection = selection;
        if (!same)
            emit selectionChanged();
    }
    void setDropTargeted(bool on) { set(m_dropTargeted, on, &ShelfState::dropTargetedChanged); }
    void setShelfVisible(bool on) { set(m_shelfVisible, on, &ShelfState::shelfVisibleChanged); }
    void setShortcutTaken(bool on) { set(m_shortcutTaken, on, &ShelfState::shortcutTakenChanged); }

signals:
    void selectionChanged();
    void dropTargetedChanged();
    void shelfVisibleChanged();
    void shortcutTakenChanged();

private:
    void set(bool& field, bool value, void (ShelfState::*signal)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*signal)();
    }

    ShelfSelection m_selection;
    bool m_dropTargeted = false;
    bool m_shelfVisible = false;
    bool m_shortcutTaken = false;
};

} // namespace Holdra
