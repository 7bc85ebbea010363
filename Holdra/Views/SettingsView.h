#pragma once

#include "Holdra/Panel/ShelfActions.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Shelf/ShelfItem.h"
#include "ToolKit/Design/Frost/FrostContext.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace ToolKit {
class EmbeddableHeader;
class FrostButton;
class FrostRow;
class FrostSegmented;
class FrostToggleRow;
}

namespace Holdra {

class Prefs;
class ShelfStore;

// The shelf's settings: where it sits (edge, size), how it behaves (appear
// while dragging, remove after dragging out), the shortcut, show or hide,
// turn off. Shown in its own window, and inside a host's window when the
// tool is embedded (a compact header there). Every control writes straight
// into the settings.
//
// A host may keep an embedded view after the tool stops and takes the
// running shelf (its settings, store and state) with it: the view then
// stands still, greyed, and its controls reach nothing.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions, bool embedded,
                 ToolKit::FrostContext context = {}, QWidget* parent = nullptr);

    static constexpr int contentWidth = 440;
    // "Nothing on the shelf", "1 item on the shelf", "2 items on the shelf · 1 missing".
    static QString shelfSummary(const QList<ShelfItem>& items);
    // The content of a view for a host: the same view, embedded.
    static QWidget* makeEmbedded(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions);

    bool embedded() const { return m_embedded; }
    // None once the shelf that the view shows has gone.
    ShelfStore* store() const { return m_store; }
    bool orphaned() const { return !m_prefs || !m_store || !m_state; }
    ToolKit::EmbeddableHeader* header() const { return m_header; }
    ToolKit::FrostButton* toggleButton() const { return m_toggle; }
    ToolKit::FrostRow* shortcutRow() const { return m_shortcutRow; }
    ToolKit::FrostSegmented* edgeControl() const { return m_edge; }
    ToolKit::FrostSegmented* sizeControl() const { return m_size; }
    ToolKit::FrostToggleRow* appearRow() const { return m_appear; }
    ToolKit::FrostToggleRow* removeRow() const { return m_remove; }
    // Whether the desktop lets a program watch drags; without it the appear row says why.
    void setDragWatchUnavailable(const QString& reason);

private:
    void refresh();
    void buildShortcutRow();

    void orphan();

    QPointer<Prefs> m_prefs;
    QPointer<ShelfStore> m_store;
    QPointer<ShelfState> m_state;
    SettingsActions m_actions;
    bool m_embedded;
    ToolKit::EmbeddableHeader* m_header = nullptr;
    ToolKit::FrostButton* m_toggle = nullptr;
    ToolKit::FrostSegmented* m_edge = nullptr;
    ToolKit::FrostSegmented* m_size = nullptr;
    ToolKit::FrostToggleRow* m_appear = nullptr;
    ToolKit::FrostToggleRow* m_remove = nullptr;
    ToolKit::FrostRow* m_shortcutRow = nullptr;
    QWidget* m_behaves = nullptr;
};

} // namespace Holdra
