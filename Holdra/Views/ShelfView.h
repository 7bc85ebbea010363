#pragma once

#include "Holdra/Panel/ShelfActions.h"
#include "ToolKit/Design/Frost/FrostContext.h"

#include <QStringList>
#include <QWidget>

namespace Holdra {

class Prefs;
class ShelfState;
class ShelfStore;

// What fills the shelf panel: the plate with the "Shelf" title, the count,
// the settings and hide buttons, the items (a column of rows at a side
// edge, a strip of tiles at the bottom), "Drag all", "Clear", and a drop
// zone while the shelf is empty. It owns nothing and follows the store, the
// settings and the state; what the user does goes through the actions.
class ShelfView : public QWidget {
    Q_OBJECT
public:
    ShelfView(ShelfStore& store, Prefs& prefs, ShelfState& state, ShelfActions actions, ToolKit::FrostContext context,
              QWidget* parent = nullptr);

    // Every symbol the shelf draws, its settings and tray item included.
    static QStringList symbols();
    static QString chevron(int edge);

    // Builds the content again for the current items, edge and size.
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header(bool column);
    QWidget* items(bool column);
    QWidget* dropZone();

    ShelfStore& m_store;
    Prefs& m_prefs;
    ShelfState& m_state;
    ShelfActions m_actions;
    ToolKit::FrostContext m_context;
    QWidget* m_content = nullptr;
    bool m_rebuildDue = false;
};

} // namespace Holdra
