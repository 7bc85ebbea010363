#pragma once

#include "Holdra/Panel/ShelfActions.h"
#include "Holdra/Settings/Prefs.h"
#include "Platform/Motion/Animator.h"
#include "ToolKit/Design/Frost/FrostContext.h"

#include <QHash>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class QBoxLayout;
class QScrollArea;
class QSpacerItem;

namespace ToolKit {
class FrostBadge;
class FrostButton;
class FrostDropZone;
class FrostIconButton;
}

namespace Holdra {

class DragAllHandle;
class ItemView;
class Prefs;
class ShelfState;
class ShelfStore;

// What fills the shelf panel: the plate with the "Shelf" title, the count,
// the settings and hide buttons, the items (a column of rows at a side
// edge, a strip of tiles at the bottom), "Drag all", "Clear", and a drop
// zone while the shelf is empty. It owns nothing and follows the store, the
// settings and the state; what the user does goes through the actions.
//
// Each item keeps one view for as long as it is on the shelf, updated in
// place: a press on an item, or a drag out of it, outlives any change the
// gesture itself causes (a new pick, a refresh, a thumbnail arriving).
class ShelfView : public QWidget {
    Q_OBJECT
public:
    ShelfView(ShelfStore& store, Prefs& prefs, ShelfState& state, ShelfActions actions, ToolKit::FrostContext context,
              QWidget* parent = nullptr);

    // Every symbol the shelf draws, its settings and tray item included.
    static QStringList symbols();
    static QString chevron(int edge);

    // Brings the content up to date now with the items, edge and size (it
    // otherwise follows them on the next turn of the event loop).
    void sync();

    // The views of the items, in shelf order, and one by its item's id.
    QList<ItemView*> itemViews() const;
    ItemView* itemView(const QUuid& id) const;
    // None while the shelf holds fewer than two items that can be dragged.
    DragAllHandle* dragAll() const;
    ToolKit::FrostButton* clearButton() const { return m_clear; }
    ToolKit::FrostBadge* countBadge() const { return m_badge; }
    ToolKit::FrostIconButton* hideButton() const { return m_hide; }
    // None while the shelf holds items.
    ToolKit::FrostDropZone* dropZone() const;
    QScrollArea* scroller() const { return m_scroller; }

    // The list shows no scroll bars; its ends fade instead. At rest its last
    // points fade: 6 at the foot of the column (which reaches that far into
    // the gap above the footer), 8 at the end of the strip; an end beyond
    // which more items lie fades longer, so a full shelf says it goes on.
    static constexpr int columnFade = 6;
    static constexpr int stripFade = 8;
    // How lit the plate's outline is (0 to 1): it fades in and out over
    // 0.15 s while something that can be dropped is over the shelf.
    static constexpr double outlineSeconds = 0.15;
    double outlineAmount() const { return m_motion.value(0); }
    Platform::Animator& motion() { return m_motion; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(Edge edge);
    QWidget* header(bool column);
    void syncItems();
    void syncSelection();
    // Takes an item's view off the shelf; one whose handle is busy goes once
    // its press or drag is over.
    void retire(ItemView* view);

    ShelfStore& m_store;
    Prefs& m_prefs;
    ShelfState& m_state;
    ShelfActions m_actions;
    ToolKit::FrostContext m_context;
    bool m_syncDue = false;

    // The frame of the current edge, made again only when the edge changes.
    QWidget* m_content = nullptr;
    Edge m_edge = Edge::right;
    bool m_column = true;
    ToolKit::FrostBadge* m_badge = nullptr;
    QBoxLayout* m_badgeSlot = nullptr;  // the title's stack: the badge goes second
    ToolKit::FrostIconButton* m_hide = nullptr;
    ToolKit::FrostDropZone* m_dropZone = nullptr;
    QScrollArea* m_scroller = nullptr;
    QSpacerItem* m_footerGap = nullptr;  // the gap above the footer, less what the list reaches into it
    QBoxLayout* m_list = nullptr;
    QWidget* m_actionsBox = nullptr;
    DragAllHandle* m_dragAll = nullptr;
    ToolKit::FrostButton* m_clear = nullptr;
    QHash<QUuid, ItemView*> m_views;
    Platform::Animator m_motion;
};

} // namespace Holdra
