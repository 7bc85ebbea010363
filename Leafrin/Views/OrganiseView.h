#pragma once

#include "Leafrin/Views/ViewContext.h"

#include <QWidget>

namespace ToolKit {
class FrostButton;
class FrostIconButton;
class FrostLabel;
}

namespace Leafrin {

class AppModel;
class PageGrid;

// The organise pane: the open PDF, the page tools (turn, move, delete,
// select all, start over), the pages in plan order and the summary with
// "Save a Copy…". Clicks select as a file list does; the plan is the model's.
class OrganiseView : public QWidget {
    Q_OBJECT
public:
    OrganiseView(AppModel* model, const ViewContext& context, QWidget* parent = nullptr);

    // "10 pages · 2 deleted · 1 rotated", or "12 pages · click a page to select it, drag to reorder"
    static QString summary(int pages, int original, int turned, bool unchanged);

    QString summaryText() const;
    PageGrid* grid() const { return m_grid; }
    ToolKit::FrostButton* saveButton() const { return m_save; }
    bool showsEverythingDeleted() const { return m_allGone; }
    // The toolbar's buttons by title.
    ToolKit::FrostButton* button(const QString& title) const;
    // Too narrow for the labelled tools: the row of icons shows instead.
    bool showsIconRow() const;
    QList<ToolKit::FrostIconButton*> iconButtons() const { return m_iconTools; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    AppModel* m_model;
    ViewContext m_context;
    QList<ToolKit::FrostButton*> m_tools;
    QList<ToolKit::FrostIconButton*> m_iconTools;
    ToolKit::FrostButton* m_selectAll;
    ToolKit::FrostButton* m_startOver;
    ToolKit::FrostButton* m_iconSelectAll;
    ToolKit::FrostButton* m_iconStartOver;
    QWidget* m_labelled;
    QWidget* m_icons;
    PageGrid* m_grid;
    QWidget* m_gone;
    QWidget* m_scroll;
    ToolKit::FrostLabel* m_summary;
    ToolKit::FrostButton* m_save;
    bool m_allGone = false;
};

} // namespace Leafrin
