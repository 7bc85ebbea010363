#pragma once

#include "Photrel/MainView/SettingsTab.h"
#include "Photrel/MainView/WindowActions.h"
#include "Photrel/Settings/OutputFormat.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Drops/DropTargetView.h"

class QMimeData;
class QStackedLayout;

namespace ToolKit {
class FrostDropZone;
class FrostLabel;
class FrostRoot;
}

namespace Photrel {

class BatchModel;
class FileList;
class Sidebar;
class StatusBar;

// The converter's window content, and the same view in a host's pane: the
// list of pictures (or a drop zone while it is empty) over a status bar, and
// the settings column. Files and folders dropped anywhere on it join the list.
class MainView : public ToolKit::DropTargetView {
    Q_OBJECT
public:
    MainView(BatchModel* model, WindowActions actions, SettingsTab tab, const QList<OutputFormat>& formats,
             bool embedded, ToolKit::FrostContext context = {}, QWidget* parent = nullptr);

    static QSize leastSize(bool embedded);

    BatchModel* model() const { return m_model; }
    bool embedded() const { return m_embedded; }
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted) override;

    // Takes a drop of files and folders, in their order; always taken. A drop
    // that yields no file says so.
    bool acceptDrop(const QMimeData& data);

    FileList* list() const { return m_list; }
    ToolKit::FrostDropZone* dropZone() const { return m_zone; }
    QString dropZoneTitle() const;
    StatusBar* statusBar() const { return m_status; }
    Sidebar* sidebar() const { return m_sidebar; }
    // The accent overlay over a non-empty list while files hover.
    QWidget* dropHighlight() const { return m_highlight; }

protected:
    // Any drag that carries addresses; what they name is sorted out when added.
    bool takes(const QDropEvent& event) const override;
    bool receive(const QMimeData& data) override { return acceptDrop(data); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    BatchModel* m_model;
    WindowActions m_actions;
    bool m_embedded;
    bool m_dropTargeted = false;
    ToolKit::FrostRoot* m_root;
    QWidget* m_column;
    QStackedLayout* m_stack;
    FileList* m_list;
    ToolKit::FrostDropZone* m_zone;
    ToolKit::FrostLabel* m_zoneTitle = nullptr;
    StatusBar* m_status;
    Sidebar* m_sidebar;
    QWidget* m_highlight;
};

} // namespace Photrel
