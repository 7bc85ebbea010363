#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Embedding/EmbedSizing.h"

#include <QWidget>

class QAction;
class QMimeData;

namespace ToolKit {
class FrostRoot;
}

namespace Relabo {

class AppModel;
class FilesPanel;
class RulesPanel;

// The renamer's whole view: the rules on the left at a fixed width, the files
// on the right, on the themed background; files dropped anywhere on it join
// the end of the list. The same view runs in its window and, embedded, in a
// host's pane (no rules header, the overlay root).
class MainView : public QWidget, public ToolKit::EmbedSizing {
    Q_OBJECT
public:
    MainView(AppModel* model, bool embedded, QAction* renameAction = nullptr, ToolKit::FrostContext context = {},
             QWidget* parent = nullptr);

    static constexpr int rulesWidth = 340;

    AppModel* model() const { return m_model; }
    bool embedded() const { return m_embedded; }
    int topInset() const;
    ToolKit::FrostRoot* root() const { return m_root; }
    RulesPanel* rulesPanel() const { return m_rules; }
    FilesPanel* filesPanel() const { return m_files; }

    // Adds the dropped files (web addresses are left out) at the end of the
    // list; answers whether there was at least one file.
    bool drop(const QMimeData& data);

    // It sets no size of its own: it takes what a host offers, never less
    // than its least size.
    QSizeF sizeThatFits(const QSizeF& proposed) const override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    AppModel* m_model;
    bool m_embedded;
    ToolKit::FrostRoot* m_root;
    RulesPanel* m_rules;
    FilesPanel* m_files;
};

} // namespace Relabo
