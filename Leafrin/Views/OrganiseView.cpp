/*
 * Lays out the organise pane once and then redraws its changing parts from the model. Tools, drags
 * and Start Over hand the model a new plan, and clicks go to its selection; planChanged and
 * organiseSelectionChanged bring control back to refresh, which sets the buttons and the summary
 * and builds a new cell for each page slot. The pane keeps no plan or selection of its own. Apart
 * from that, resizeEvent picks which of the two tool rows is shown.
 */
#include "Leafrin/Views/OrganiseView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PageCell.h"
#include "Leafrin/Views/PageGrid.h"
#include "Leafrin/Views/PaneParts.h"
#include "Leafrin/Views/Reorderable.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostButton;
using ToolKit::FrostButtonStyle;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

// Parts that would read zero are left out. With 10 pages left of 12 and 1 turned, 12 - 10 gives "2
// deleted" and then "1 rotated" follows; the hint on clicking and dragging is added just for an
// unchanged plan.
QString OrganiseView::summary(int pages, int original, int turned, bool unchanged)
{
    QStringList parts{QString::number(pages) + (pages == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"))};
    if (original - pages > 0)
        parts.append(QString::number(original - pages) + QStringLiteral(" deleted"));
    if (turned > 0)
        parts.append(QString::number(turned) + QStringLiteral(" rotated"));
    if (unchanged)
        parts.append(QStringLiteral("click a page to select it, drag to reorder"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

OrganiseView::OrganiseView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context),
      m_selectAll(new FrostButton(QStringLiteral("Select All"), FrostButtonStyle::frostSmall())),
      m_startOver(new FrostButton(QStringLiteral("Start Over"), FrostButtonStyle::frostSmall())),
      m_iconSelectAll(new FrostButton(QStringLiteral("Select All"), FrostButtonStyle::frostSmall())),
      m_iconStartOver(new FrostButton(QStringLiteral("Start Over"), FrostButtonStyle::frostSmall())),
      m_labelled(new QWidget), m_icons(new QWidget), m_grid(new PageGrid),
      m_gone(new QWidget), m_summary(PaneParts::barText({})),
      m_save(new FrostButton(QStringLiteral("Save a Copy\u2026"), FrostButtonStyle::frostProminent()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    // The chip is made once, from the file open at this moment; refresh does not touch it.
    if (model->file())
        column->addWidget(PaneParts::fileChip(*model->file(), [model] { model->chooseFiles(); }));

    auto* bar = new ToolKit::FrostCard(10, Frost::cardRadius());
    struct Tool {
        const char* title;
        const char* symbol;
        const char* help;
        bool destructive;
        std::function<void()> act;
    };
    // Edits work on a copy of the plan and go back through setPlan, so the model's own plan is not
    // changed in place. The lambda holds nothing but the model pointer, so the copies of it kept
    // inside the tools still work after the constructor returns.
    const auto edit = [model](auto change) {
        PagePlan plan = model->plan();
        change(plan);
        model->setPlan(std::move(plan));
    };
    // Turns are in degrees, clockwise when positive, and moves are in steps, -1 towards the start.
    // The selection is read when the button is clicked, not here. Delete goes through the model's
    // own method instead of edit.
    const QList<Tool> tools{
        {"Rotate Left", "rotate.left", "Rotate left", false,
         [=] { edit([&](PagePlan& p) { p.rotate(model->organiseSelection(), -90); }); }},
        {"Rotate Right", "rotate.right", "Rotate right", false,
         [=] { edit([&](PagePlan& p) { p.rotate(model->organiseSelection(), 90); }); }},
        {"Earlier", "arrow.left", "Move earlier", false,
         [=] { edit([&](PagePlan& p) { p.move(model->organiseSelection(), -1); }); }},
        {"Later", "arrow.right", "Move later", false,
         [=] { edit([&](PagePlan& p) { p.move(model->organiseSelection(), 1); }); }},
        {"Delete", "trash", "Delete the chosen pages", true, [model] { model->deleteSelectedPages(); }},
    };
    // Two rows of the same tools: labelled where they fit, icons only where not.
    auto* labelledRow = new QHBoxLayout(m_labelled);
    auto* iconRow = new QHBoxLayout(m_icons);
    for (QHBoxLayout* row : {labelledRow, iconRow}) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
    }
    for (const Tool& tool : tools) {
        FrostButtonStyle style = tool.destructive ? FrostButtonStyle::frostDestructive() : FrostButtonStyle::frost();
        style.small = true;
        auto* button = new FrostButton(QString::fromUtf8(tool.title), style, QString::fromUtf8(tool.symbol));
        // The action is copied into the connection because the list of tools ends with the
        // constructor.
        connect(button, &FrostButton::clicked, this, [act = tool.act] { act(); });
        labelledRow->addWidget(button);
        m_tools.append(button);
        auto* icon = new ToolKit::FrostIconButton(QString::fromUtf8(tool.symbol), QString::fromUtf8(tool.help));
        connect(icon, &ToolKit::FrostIconButton::clicked, this, [act = tool.act] { act(); });
        iconRow->addWidget(icon);
        m_iconTools.append(icon);
    }
    m_startOver->setToolTip(QStringLiteral("Put every page back as it was when the PDF was opened"));
    m_iconStartOver->setToolTip(m_startOver->toolTip());
    // Both rows end with the same two buttons. The stretch pushes them to the right edge, and the
    // spacing keeps at least 8 pixels between them and the tools when the row is tight.
    for (const auto& [row, selectAll, startOver] : {std::tuple(labelledRow, m_selectAll, m_startOver),
                                                     std::tuple(iconRow, m_iconSelectAll, m_iconStartOver)}) {
        row->addStretch(1);
        row->addSpacing(8);
        row->addWidget(selectAll);
        row->addWidget(startOver);
    }
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_labelled);
    rows->addWidget(m_icons);
    // The labelled row is the starting state; the first resizeEvent decides by the real width.
    m_icons->hide();
    // The labelled row never holds the pane wider than the window.
    m_labelled->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bar->contentLayout()->addLayout(rows);
    column->addWidget(bar);

    for (FrostButton* selectAll : {m_selectAll, m_iconSelectAll})
        connect(selectAll, &FrostButton::clicked, model, [model] {
            // The selection is a set of slot ids, not positions, so it still points at the same
            // pages after a reorder.
            QSet<QUuid> all;
            for (const PageSlot& slot : model->plan().pageSlots)
                all.insert(slot.id);
            model->setOrganiseSelection(all);
        });
    for (FrostButton* startOver : {m_startOver, m_iconStartOver})
        connect(startOver, &FrostButton::clicked, model, [model] {
            // The new plan takes its page count from the open file, so there is nothing to go back
            // to without one.
            if (!model->file())
                return;
            model->setPlan(PagePlan(model->file()->document.pageCount()));
            // The selection was made on the old plan, so it is emptied along with it.
            model->setOrganiseSelection({});
        });

    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    m_scroll = PaneParts::scroller(m_grid);
    well->contentLayout()->addWidget(m_scroll, 1);
    auto* gone = new QVBoxLayout(m_gone);
    gone->setSpacing(6);
    gone->addStretch(1);
    gone->addWidget(new ToolKit::FrostSymbol(QStringLiteral("tray"), 30, Frost::Token::tertiary), 0, Qt::AlignHCenter);
    gone->addSpacing(4);
    auto* title = new FrostLabel(QStringLiteral("Every page has been deleted"), FrostText::headline, Frost::Token::text);
    title->setAlignment(Qt::AlignCenter);
    gone->addWidget(title);
    auto* detail = new FrostLabel(QStringLiteral("Start Over brings them back. Nothing has been saved or changed on disk"),
                                  FrostText::detail, Frost::Token::secondary);
    detail->setAlignment(Qt::AlignCenter);
    gone->addWidget(detail);
    gone->addStretch(1);
    // The scroller and this message share the well with equal stretch. As refresh shows one and
    // hides the other, the visible one gets the whole space.
    well->contentLayout()->addWidget(m_gone, 1);
    column->addWidget(well, 1);
    column->addWidget(PaneParts::actionBar(m_summary, {m_save}));
    connect(m_save, &FrostButton::clicked, model, &AppModel::saveOrganised);

    connect(model, &AppModel::planChanged, this, &OrganiseView::refresh);
    connect(model, &AppModel::organiseSelectionChanged, this, &OrganiseView::refresh);
    // The first fill has to come last: refresh uses m_scroll, which is set in the body above and
    // not in the initialiser list.
    refresh();
}

QString OrganiseView::summaryText() const { return m_summary->text(); }

// Looks among the labelled buttons only, so the icon row's buttons are not found here. A title
// that matches no tool, Select All or Start Over gives nullptr, and that includes the save
// button's title.
FrostButton* OrganiseView::button(const QString& title) const
{
    for (FrostButton* button : m_tools)
        if (button->title() == title)
            return button;
    if (title == m_selectAll->title())
        return m_selectAll;
    if (title == m_startOver->title())
        return m_startOver;
    return nullptr;
}

// Brings the whole pane in line with the model after a change of plan or selection. Cells get
// their number, note, ring and turn through the constructor, so they are built anew each time
// rather than updated.
void OrganiseView::refresh()
{
    // The cells below dereference the file. Without one, the pane stays as it was last drawn.
    if (!m_model->file())
        return;
    const PagePlan& plan = m_model->plan();
    // The page tools act on the selection, so they are off while it is empty. Start Over depends
    // on the plan instead, and saving needs at least one page left.
    const bool chosen = !m_model->organiseSelection().isEmpty();
    for (FrostButton* button : m_tools)
        button->setEnabled(chosen);
    for (ToolKit::FrostIconButton* button : m_iconTools)
        button->setEnabled(chosen);
    m_startOver->setEnabled(!plan.isUnchanged());
    m_iconStartOver->setEnabled(!plan.isUnchanged());
    m_allGone = plan.pageSlots.isEmpty();
    m_scroll->setVisible(!m_allGone);
    m_gone->setVisible(m_allGone);
    m_save->setEnabled(!m_allGone);
    m_summary->setText(summary(static_cast<int>(plan.pageSlots.size()), plan.originalCount, plan.turnedCount(),
                               plan.isUnchanged()));

    QList<PageCell*> cells;
    QList<QUuid> ids;
    for (qsizetype i = 0; i < plan.pageSlots.size(); ++i) {
        const PageSlot& slot = plan.pageSlots[i];
        // Both numbers count from 0 and are shown from 1. If the first page is deleted, the old
        // second page has source 1 at place 0, so it is labelled "1" with "was 2" under it. A page
        // still in its first place gets no note.
        const std::optional<QString> was =
            i != slot.source ? std::optional<QString>(QStringLiteral("was %1").arg(slot.source + 1)) : std::nullopt;
        auto* cell = new PageCell(m_context.thumbnails, *m_model->file(), slot.source, QString::number(i + 1), was,
                                  m_model->organiseSelection().contains(slot.id), slot.turn, std::nullopt);
        // The callbacks keep the slot's id and not i, since a place can belong to another page
        // once the plan changes.
        const QUuid id = slot.id;
        // Shift and Control are passed on as two flags; what they do to the selection is decided
        // in the model.
        connect(cell, &PageCell::pageClicked, m_model, [model = m_model, id](Qt::KeyboardModifiers modifiers) {
            model->selectPage(id, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
        });
        // Dropping one page on another moves the dragged slot within a copy of the plan, as the
        // tools do, while dropped files go to the model's receive. Still pictures take no drags.
        if (!m_context.stillPicture)
            Reorderable::attach(
                cell, id, this,
                [model = m_model](const QUuid& dragged, const QUuid& onto) {
                    PagePlan plan = model->plan();
                    plan.move(dragged, onto);
                    model->setPlan(std::move(plan));
                },
                [model = m_model](const QList<QUrl>& urls) { model->receive(urls); });
        cells.append(cell);
        ids.append(id);
    }
    // Pictures show every page in its place at once.
    m_grid->setCells(cells, m_context.stillPicture ? QList<QUuid>() : ids);
}

// Asks whether the row was hidden explicitly, which gives the right answer even before the window
// itself is on screen; isVisible would be false then.
bool OrganiseView::showsIconRow() const { return !m_icons->isHidden(); }

void OrganiseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar's padding on both sides is part of the room the row needs.
    const bool fits = m_labelled->sizeHint().width() + 20 <= width();
    m_labelled->setVisible(fits);
    m_icons->setVisible(!fits);
}

} // namespace Leafrin
