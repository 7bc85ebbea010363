#pragma once

#include "Leafrin/Views/ViewContext.h"

#include <QWidget>

class QBoxLayout;
class QLineEdit;

namespace ToolKit {
class FrostButton;
class FrostLabel;
class FrostSegmented;
}

namespace Leafrin {

class AppModel;
class PageGrid;

// The split pane: the open PDF, the typed page ranges with "All" and "None",
// what to save (one PDF, one per range, one per page), a hint or the
// problem with the typed text, the count of chosen pages and the save
// button. The typed text is the one source of everything it shows.
class SplitView : public QWidget {
    Q_OBJECT
public:
    SplitView(AppModel* model, const ViewContext& context, QWidget* parent = nullptr);

    QLineEdit* rangeField() const { return m_field; }
    ToolKit::FrostLabel* hintLabel() const { return m_hint; }
    bool showsProblem() const { return m_problem; }
    QString countText() const;
    ToolKit::FrostButton* saveButton() const { return m_save; }
    ToolKit::FrostSegmented* modeControl() const { return m_mode; }
    PageGrid* grid() const { return m_grid; }
    // The page range controls, and whether they sit beside the mode control
    // (wide) or above it (narrow, when both do not fit on one line).
    QWidget* rangeGroup() const { return m_rangeGroup; }
    bool controlsWide() const { return m_wide; }
    static bool fitsWide(int available, int rangeWidth, int modeWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void arrangeControls();

    AppModel* m_model;
    ViewContext m_context;
    QLineEdit* m_field;
    ToolKit::FrostSegmented* m_mode;
    ToolKit::FrostLabel* m_hint;
    ToolKit::FrostLabel* m_count;
    ToolKit::FrostButton* m_save;
    QWidget* m_chipHost;
    PageGrid* m_grid;
    QWidget* m_controls;
    QBoxLayout* m_controlsLayout;
    QWidget* m_rangeGroup;
    bool m_wide = true;
    bool m_problem = false;
};

} // namespace Leafrin
