/*
 * Builds the signing pane once in the constructor and afterwards updates it from the model. The
 * buttons and tiles don't change the display themselves: they call the model, or open the pad
 * through the context, and the model's signals bring the result back. Two methods take those
 * signals: refreshList rebuilds the tiles, and refresh updates the page line, the arrows, the
 * status and the save button. A change to the saved signatures runs both, because the status
 * wording also depends on whether there are any.
 */
#include "Leafrin/Views/SignView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PaneParts.h"
#include "Leafrin/Views/SignPage.h"
#include "Leafrin/Views/SignatureTile.h"
#include "Leafrin/Views/StepRow.h"
#include "Leafrin/Views/WholeLines.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostButton;
using ToolKit::FrostButtonStyle;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

namespace {

constexpr int tileSpacing = 8;
constexpr int sideWidth = 236;
constexpr int scrollerCap = 260;

} // namespace

// Placements are looked at first, so placed signatures are counted even when the saved list is
// empty. The values go into a single arg call, which fills the markers in one pass; a count of 1
// gets an empty plural ending. status(2, 1, true) starts with "2 signatures on 1 page".
QString SignView::status(int placements, int pages, bool anySignature)
{
    if (placements > 0)
        return QStringLiteral("%1 signature%2 on %3 page%4 \u00B7 saved as part of the page, so it can't be lifted off")
            .arg(QString::number(placements), placements == 1 ? QString() : QStringLiteral("s"), QString::number(pages),
                 pages == 1 ? QString() : QStringLiteral("s"));
    return anySignature ? QStringLiteral("Click the page to place your signature")
                        : QStringLiteral("Add a signature to begin");
}

// The widgets are created without a parent; the layouts, and the scroll area for m_list, give them
// one later. A new widget has to be put into one of these too, or it won't be freed with the pane.
SignView::SignView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_list(new QWidget), m_scroll(new QScrollArea),
      m_none(new FrostLabel(QStringLiteral("None yet. Draw one, or import a photo of your signature on white paper"),
                            FrostText::detail, Frost::Token::secondary)),
      m_pageLine(new FrostLabel({}, FrostText::detail, Frost::Token::secondary)),
      m_previous(new ToolKit::FrostIconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous page"))),
      m_next(new ToolKit::FrostIconButton(QStringLiteral("chevron.right"), QStringLiteral("Next page"))),
      m_page(new SignPage(model, context.thumbnails)), m_status(PaneParts::barText({})),
      m_save(new FrostButton(QStringLiteral("Save Signed Copy\u2026"), FrostButtonStyle::frostProminent()))
{
    // The file on top, the page with the signatures column on its right,
    // the status and the save button under both.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    // The chip is made once from the file open at this moment, and neither refresh method touches
    // it. Without a file the pane starts directly with the page row.
    if (model->file())
        column->addWidget(PaneParts::fileChip(*model->file(), [model] { model->chooseFiles(); }));
    auto* row = new QHBoxLayout;
    row->setSpacing(qRound(Frost::gap()));

    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(12);
    pageRow->setContentsMargins(0, 0, 0, 10);
    pageRow->addStretch(1);
    pageRow->addWidget(m_previous);
    m_pageLine->setStyle(FrostText::detail, QFont::Medium);
    // Digits of equal width keep the arrows on both sides from shifting when the page number
    // changes but not its length.
    m_pageLine->setMonospacedDigits(true);
    pageRow->addWidget(m_pageLine);
    pageRow->addWidget(m_next);
    pageRow->addStretch(1);
    well->contentLayout()->addWidget(m_page, 1);
    well->contentLayout()->addLayout(pageRow);
    row->addWidget(well, 1);

    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(qRound(Frost::gap()));
    auto* yours = new ToolKit::FrostSection(QStringLiteral("Your signatures"), std::nullopt, 10);
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(tileSpacing);
    ToolKit::FrostScrollBar::install(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The list's layout is already installed at this point, as QScrollArea requires: a layout
    // added after setWidget would leave the list invisible. The scroll area owns m_list from here
    // on.
    m_scroll->setWidget(m_list);
    // The section's card shows through (the scroll area fills its content otherwise).
    m_list->setAutoFillBackground(false);
    m_none->setMaximumLines(0);
    m_none->setBalanced(true);
    WholeLines::keep(m_none);
    yours->contentLayout()->addWidget(m_none);
    yours->contentLayout()->addWidget(m_scroll);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* draw = new FrostButton(QStringLiteral("Draw"), FrostButtonStyle::frostSmall(), QStringLiteral("pencil.tip"));
    draw->setToolTip(QStringLiteral("Draw a signature with the trackpad or mouse"));
    auto* import = new FrostButton(QStringLiteral("Import"), FrostButtonStyle::frostSmall(), QStringLiteral("photo"));
    import->setToolTip(QStringLiteral("Use a photo of your signature on white paper"));
    // Wide: the two share the column's width.
    for (FrostButton* button : {draw, import}) {
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
        buttons->addWidget(button, 1);
    }
    yours->contentLayout()->addLayout(buttons);
    side->addWidget(yours);
    auto* how = new ToolKit::FrostSection(QStringLiteral("How"), std::nullopt, 8);
    for (const auto& [number, words] : QList<std::pair<const char*, const char*>>{
             {"1", "Pick a signature above"}, {"2", "Click the page where it goes"}, {"3", "Drag to move, corner to resize"}}) {
        auto* step = new StepRow(QString::fromUtf8(number), QString::fromUtf8(words));
        WholeLines::keep(step->words());
        how->contentLayout()->addWidget(step);
        m_steps.append(step);
    }
    side->addWidget(how);
    side->addStretch(1);
    auto* stays = new FrostLabel(QStringLiteral("Signatures stay on this computer"), FrostText::caption,
                                 Frost::Token::tertiary);
    stays->setToolTip(QStringLiteral("Signatures are stored only on this computer, in this tool's own folder."));
    stays->setContentsMargins(4, 0, 4, 0);
    side->addWidget(stays);
    m_side = new QWidget;
    m_side->setLayout(side);
    // With the column's width fixed and the stretch given to the well, any change in the window's
    // width goes to the page.
    m_side->setFixedWidth(sideWidth);
    row->addWidget(m_side);
    column->addLayout(row, 1);
    column->addWidget(PaneParts::actionBar(m_status, {m_save}));

    connect(draw, &FrostButton::clicked, this, [this] { m_context.openPad(); });
    connect(import, &FrostButton::clicked, model, &AppModel::addSignatureFromPicture);
    connect(m_previous, &ToolKit::FrostIconButton::clicked, model, [model] { model->turnSignPage(-1); });
    connect(m_next, &ToolKit::FrostIconButton::clicked, model, [model] { model->turnSignPage(1); });
    connect(m_save, &FrostButton::clicked, model, &AppModel::saveSigned);
    // The loop works because these signals share one signature, so their pointers have one type; a
    // signal with other parameters needs its own connect.
    for (auto signal : {&AppModel::signaturesChanged, &AppModel::selectedSignatureChanged})
        connect(model, signal, this, &SignView::refreshList);
    for (auto signal : {&AppModel::signaturesChanged, &AppModel::placementsChanged, &AppModel::selectedPlacementChanged,
                        &AppModel::signPageChanged})
        connect(model, signal, this, &SignView::refresh);
    // The signals report later changes only, so the first contents have to be filled in by hand.
    refreshList();
    refresh();
}

QString SignView::statusText() const { return m_status->text(); }

// Each tile brings one gap except the last. With tiles 64 high, three need 3 * 72 - 8 = 208 and
// are shown whole; four need 280 and are cut to 260, so the list scrolls. The count must be at
// least 1, since 0 would give -8.
int SignView::scrollerHeight(int count)
{
    return std::min(count * (SignatureTile::tileHeight + tileSpacing) - tileSpacing, scrollerCap);
}

// Tiles have no setter for their selection, so even a new choice replaces all of them. m_tiles is
// emptied together with the layout, so that tiles() doesn't hand out pointers to removed tiles.
void SignView::refreshList()
{
    ToolKit::LayoutClearing::clear(m_list->layout());
    m_tiles.clear();
    const QList<SavedSignature>& signatures = m_model->signatures();
    // Kept as a flag because a widget's isVisible is also false while its window is hidden, so it
    // can't tell whether the list is empty.
    m_noneYet = signatures.isEmpty();
    m_none->setVisible(m_noneYet);
    m_scroll->setVisible(!m_noneYet);
    for (const SavedSignature& signature : signatures) {
        auto* tile = new SignatureTile(signature, m_model->selectedSignature() == signature.id);
        connect(tile, &SignatureTile::clicked, m_model,
                [model = m_model, id = signature.id] { model->setSelectedSignature(id); });
        // The lambda holds its own copy of the signature. The loop variable refers into the
        // model's list, which changes when a signature is deleted.
        connect(tile, &SignatureTile::deleteClicked, m_model,
                [model = m_model, signature] { model->deleteSignature(signature); });
        m_list->layout()->addWidget(tile);
        m_tiles.append(tile);
    }
    if (!m_noneYet)
        m_scroll->setFixedHeight(scrollerHeight(static_cast<int>(signatures.size())));
}

void SignView::refresh()
{
    const QList<SavedSignature>& signatures = m_model->signatures();
    // Without a file the count is 0, which turns both arrows off while the model is on its first
    // page.
    const int pageCount = m_model->file() ? m_model->file()->document.pageCount() : 0;
    m_pageLine->setText(QStringLiteral("Page %1 of %2").arg(m_model->signPage() + 1).arg(pageCount));
    m_previous->setEnabled(m_model->signPage() > 0);
    // signPage counts from 0: in a file of 3 pages the last one is 2, shown as "Page 3 of 3", and
    // 2 < 2 turns the arrow off.
    m_next->setEnabled(m_model->signPage() < pageCount - 1);
    // The set counts each page once: placements on pages 0, 0 and 2 give 3 signatures on 2 pages.
    QSet<int> pages;
    for (const Placement& placement : m_model->placements())
        pages.insert(placement.pageIndex);
    m_status->setText(status(static_cast<int>(m_model->placements().size()), static_cast<int>(pages.size()),
                             !signatures.isEmpty()));
    m_save->setEnabled(!m_model->placements().isEmpty());
    // For a change of the selected placement this repaint is the only effect that matters, as
    // nothing above reads the selection.
    m_page->update();
}

} // namespace Leafrin
