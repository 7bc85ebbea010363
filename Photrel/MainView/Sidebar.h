#pragma once

#include "Photrel/MainView/SettingsTab.h"
#include "Photrel/MainView/WindowActions.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QWidget>

class QScrollArea;

namespace ToolKit {
class EmbeddableHeader;
class FrostSegmented;
}

namespace Photrel {

class BatchModel;
class RunPanel;
class SettingsPane;

// The converter's settings column: a header summing the settings up, the
// Format, Size and Save tabs with the chosen tab's pane, and the run panel.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(BatchModel* model, WindowActions actions, const QList<OutputFormat>& formats, bool embedded,
            SettingsTab tab, QWidget* parent = nullptr);

    static constexpr int columnWidth = 300;

    // "JPEG 80% · 4:5 · 1080 × 1350".
    static QString summary(const ConvertSettings& settings);

    SettingsTab tab() const { return m_tab; }
    void setTab(SettingsTab tab);
    SettingsPane* pane() const { return m_pane; }
    QWidget* paneArea() const;
    ToolKit::EmbeddableHeader* header() const { return m_header; }
    ToolKit::FrostSegmented* tabs() const { return m_tabs; }
    RunPanel* runPanel() const { return m_run; }

private:
    void refresh();

    BatchModel* m_model;
    WindowActions m_actions;
    QList<OutputFormat> m_formats;
    SettingsTab m_tab;
    ToolKit::EmbeddableHeader* m_header;
    ToolKit::FrostSegmented* m_tabs;
    QScrollArea* m_scroll;
    SettingsPane* m_pane = nullptr;
    RunPanel* m_run;
};

} // namespace Photrel
