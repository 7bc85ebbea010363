#pragma once

#include "Holdra/Panel/ShelfSelection.h"

#include <QObject>

namespace Holdra {

// What the running shelf's views show that is neither a setting nor an item:
// the picks, whether a drag over the shelf would be taken, whether the panel
// is on screen, and whether the shortcut was refused. Main thread only; each
// change is announced once.
class ShelfState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const ShelfSelection& selection() const { return m_selection; }
    bool dropTargeted() const { return m_dropTargeted; }
    bool shelfVisible() const { return m_shelfVisible; }
    bool shortcutTaken() const { return m_shortcutTaken; }

    // Applies one rule to the selection: one announcement.
    template <typename Change>
    void changeSelection(Change&& change)
    {
        change(m_selection);
        emit selectionChanged();
    }
    void setSelection(const ShelfSelection& selection)
    {
        m_selection = selection;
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
