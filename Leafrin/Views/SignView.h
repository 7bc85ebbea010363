#pragma once

#include "Leafrin/Views/ViewContext.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace ToolKit {
class FrostButton;
class FrostIconButton;
class FrostLabel;
}

namespace Leafrin {

class AppModel;
class SignPage;
class SignatureTile;
class StepRow;

// The sign pane: the saved signatures to choose from (draw or import more),
// the page with the signatures placed on it, page turning, and "Save Signed
// Copy…". Everything it shows is the model's.
class SignView : public QWidget {
    Q_OBJECT
public:
    SignView(AppModel* model, const ViewContext& context, QWidget* parent = nullptr);

    // "2 signatures on 1 page · …", "Click the page to place your signature"
    // or "Add a signature to begin".
    static QString status(int placements, int pages, bool anySignature);

    QString statusText() const;
    bool showsNoneYet() const { return m_noneYet; }
    ToolKit::FrostButton* saveButton() const { return m_save; }
    ToolKit::FrostIconButton* previousButton() const { return m_previous; }
    ToolKit::FrostIconButton* nextButton() const { return m_next; }
    SignPage* page() const { return m_page; }
    // The saved signatures' tiles, in the model's order, and the scroller
    // they sit in: as tall as three tiles at most.
    QList<SignatureTile*> tiles() const { return m_tiles; }
    QScrollArea* signatureScroller() const { return m_scroll; }
    static int scrollerHeight(int count);
    // The column of signatures and steps, on the page's right.
    QWidget* sideColumn() const { return m_side; }
    QList<StepRow*> steps() const { return m_steps; }
    ToolKit::FrostLabel* noneYetLabel() const { return m_none; }

private:
    void refreshList();
    void refresh();

    AppModel* m_model;
    ViewContext m_context;
    QWidget* m_list;
    QScrollArea* m_scroll;
    ToolKit::FrostLabel* m_none;
    QList<SignatureTile*> m_tiles;
    QList<StepRow*> m_steps;
    QWidget* m_side = nullptr;
    ToolKit::FrostLabel* m_pageLine;
    ToolKit::FrostIconButton* m_previous;
    ToolKit::FrostIconButton* m_next;
    SignPage* m_page;
    ToolKit::FrostLabel* m_status;
    ToolKit::FrostButton* m_save;
    bool m_noneYet = true;
};

} // namespace Leafrin
