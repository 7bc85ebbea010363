/*
 * Lets pages be chosen by typing ranges or clicking page cells, and saved in one of three ways.
 * The range text and the split mode live in the model: the controls write to it, and its change
 * signals call refresh, which reads back the parsed ranges and the planned outputs and updates the
 * field, hint, count, save button and grid. Apart from that, an event filter watches the controls
 * row, and arrangeControls switches it between one line and two as its width changes.
 */
#include "Leafrin/Views/SplitView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PageCell.h"
#include "Leafrin/Views/PageGrid.h"
#include "Leafrin/Views/PaneParts.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostField.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <QBoxLayout>

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QLineEdit>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

#include <algorithm>
#include <cmath>

namespace Leafrin {

namespace {

// Gives the chosen page numbers, counted from 1. A page named twice is in the set once, and a
// parse that ended in a problem gives an empty set, so callers needn't tell the two outcomes
// apart.
QSet<int> chosenPages(const PageRanges::Parsed& parsed)
{
    QSet<int> pages;
    if (const auto* ranges = std::get_if<QList<PageRanges::Range>>(&parsed))
        for (const int page : PageRanges::pages(*ranges))
            pages.insert(page);
    return pages;
}

} // namespace

// m_controlsLayout is constructed on m_controls, so m_controls must be declared before it in the
// class: members are initialised in the order of declaration, not in the order of this list.
SplitView::SplitView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_field(new QLineEdit),
      m_mode(new ToolKit::FrostSegmented({ToolKit::FrostOption(int(SplitMode::oneFile), QStringLiteral("One PDF")),
                                          ToolKit::FrostOption(int(SplitMode::perRange), QStringLiteral("A file per range")),
                                          ToolKit::FrostOption(int(SplitMode::perPage), QStringLiteral("A file per page"))},
                                         int(model->splitMode()), false)),
      m_hint(new FrostLabel({}, FrostText::detail, Frost::Token::secondary)),
      m_count(PaneParts::barText({})),
      m_save(new ToolKit::FrostButton({}, ToolKit::FrostButtonStyle::frostProminent())), m_chipHost(new QWidget),
      m_grid(new PageGrid), m_controls(new QWidget), m_controlsLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_controls)),
      m_rangeGroup(new QWidget)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    auto* chipLayout = new QVBoxLayout(m_chipHost);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    // Made once, from the file open at this moment; refresh doesn't touch the chip.
    if (model->file())
        chipLayout->addWidget(PaneParts::fileChip(*model->file(), [model] { model->chooseFiles(); }));
    column->addWidget(m_chipHost);

    auto* card = new ToolKit::FrostCard(12, Frost::cardRadius());
    card->contentLayout()->setSpacing(9);
    auto* controls = new QHBoxLayout(m_rangeGroup);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    controls->addWidget(new FrostLabel(QStringLiteral("Pages"), FrostText::body, Frost::Token::text));
    m_field->setPlaceholderText(QStringLiteral("e.g. 1-3, 7, 10-12"));
    m_field->setAccessibleName(QStringLiteral("Pages"));
    // The design's field: its rounded border, the body font and the theme's colours.
    auto* field = new ToolKit::FrostField(Frost::controlRadius(), m_field);
    field->setFixedWidth(200);
    controls->addWidget(field);
    auto* all = new ToolKit::FrostButton(QStringLiteral("All"), ToolKit::FrostButtonStyle::frostSmall());
    auto* none = new ToolKit::FrostButton(QStringLiteral("None"), ToolKit::FrostButtonStyle::frostSmall());
    controls->addWidget(all);
    controls->addWidget(none);
    m_mode->setToolTip(QStringLiteral("What to save: one PDF, one per range, or one per page"));
    // At its ideal size: equal segments, each as wide as the widest option
    // needs, so every option reads whole.
    qreal widest = 0;
    for (int i = 0; i < m_mode->options().size(); ++i)
        widest = std::max(widest, m_mode->contentWidth(i) + 2 * m_mode->segmentPadding());
    const auto options = static_cast<qreal>(m_mode->options().size());
    // For three options this is both outer paddings, two gaps and three times the widest segment.
    // It is rounded up, because losing a fraction of a point could cut the longest option.
    m_mode->setFixedWidth(static_cast<int>(std::ceil(2 * ToolKit::FrostSegmented::padding +
                                                     (options - 1) * ToolKit::FrostSegmented::spacing +
                                                     options * widest)));
    m_rangeGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    // The row takes the card's width rather than asking for the wide
    // layout's: what it needs at least is the narrow one's.
    m_controlsLayout->setSizeConstraint(QLayout::SetNoConstraint);
    m_controls->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The minimum is the wider of the two groups, not their sum, because in the narrow layout they
    // stand one above the other. This lets the row shrink far enough for that layout to be used.
    m_controls->setMinimumWidth(std::max(m_rangeGroup->sizeHint().width(), m_mode->sizeHint().width()));
    m_controls->installEventFilter(this);
    // The first call fills the empty layout for whatever width the row has now; the filter
    // corrects it on the next resize.
    arrangeControls();
    card->contentLayout()->addWidget(m_controls);
    m_hint->setMaximumLines(0);
    card->contentLayout()->addWidget(m_hint);
    column->addWidget(card);
    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    well->contentLayout()->addWidget(PaneParts::scroller(m_grid), 1);
    column->addWidget(well, 1);
    column->addWidget(PaneParts::actionBar(m_count, {m_save}));

    // textEdited is sent for the user's typing but not for setText, so when refresh writes the
    // field the text isn't sent back to the model.
    connect(m_field, &QLineEdit::textEdited, model, &AppModel::setRangeText);
    connect(all, &ToolKit::FrostButton::clicked, model, &AppModel::chooseAllPages);
    // Choosing nothing is the same as an empty range text, so there is no separate state to clear.
    connect(none, &ToolKit::FrostButton::clicked, model, [model] { model->setRangeText({}); });
    connect(m_mode, &ToolKit::FrostSegmented::selectionChanged, model,
            [model](const QVariant& value) { model->setSplitMode(static_cast<SplitMode>(value.toInt())); });
    connect(m_save, &ToolKit::FrostButton::clicked, model, &AppModel::saveSplit);
    connect(model, &AppModel::rangeTextChanged, this, &SplitView::refresh);
    connect(model, &AppModel::splitModeChanged, this, &SplitView::refresh);
    refresh();
}

QString SplitView::countText() const { return m_count->text(); }

// The 8 is the gap between the groups and must match the wide spacing in arrangeControls. Groups
// of 400 and 300 fit in 708 but not in 707.
bool SplitView::fitsWide(int available, int rangeWidth, int modeWidth)
{
    return rangeWidth + 8 + modeWidth <= available;
}

// Wide: the range group, room of at least 8, the mode control; narrow: the
// mode control under the range group, both at the leading edge.
void SplitView::arrangeControls()
{
    const bool wide = fitsWide(m_controls->width(), m_rangeGroup->sizeHint().width(), m_mode->sizeHint().width());
    // Most resizes don't change the arrangement and stop here. The count lets the first call
    // through, when the layout is still empty and m_wide may already have the right value.
    if (wide == m_wide && m_controlsLayout->count() > 0)
        return;
    m_wide = wide;
    // Deleting a layout item frees only the item, not the widget in it, so the range group and the
    // mode control survive to be added again. The old stretch goes away with its item.
    while (m_controlsLayout->count() > 0)
        delete m_controlsLayout->takeAt(0);
    m_controlsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_controlsLayout->setSpacing(wide ? 8 : 9);
    m_controlsLayout->addWidget(m_rangeGroup, 0, Qt::AlignLeft | Qt::AlignVCenter);
    if (wide)
        m_controlsLayout->addStretch(1);
    m_controlsLayout->addWidget(m_mode, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

bool SplitView::eventFilter(QObject* watched, QEvent* event)
{
    // The widget already has its new size when the resize event arrives, so arrangeControls can
    // read the width directly. The event is not swallowed.
    if (watched == m_controls && event->type() == QEvent::Resize)
        arrangeControls();
    return QWidget::eventFilter(watched, event);
}

// Rebuilds everything shown from the model, whichever signal came, so it can be called at any time
// and repeated without harm to the choice.
void SplitView::refresh()
{
    // Writing the same text again would move the cursor to the end and drop the undo history while
    // the user is typing, hence the comparison.
    if (m_field->text() != m_model->rangeText())
        m_field->setText(m_model->rangeText());
    m_mode->setSelection(int(m_model->splitMode()));

    const auto parsed = m_model->splitRanges();
    const auto* problem = std::get_if<PageRanges::Problem>(&parsed);
    // An empty text also comes back as a problem, but it only means that nothing is chosen yet, so
    // it gets the ordinary hint instead of the error look.
    m_problem = problem && problem->kind() != PageRanges::Problem::Kind::empty;
    if (m_problem) {
        m_hint->setText(problem->message());
        m_hint->setStyle(FrostText::detail, QFont::Medium);
        m_hint->setColor(Frost::Token::danger);
    } else {
        // The label is reused, so the style and colour set for an error have to be put back here.
        m_hint->setStyle(FrostText::detail);
        m_hint->setColor(Frost::Token::secondary);
        // Only the empty kind can still be a problem in this branch.
        if (problem)
            m_hint->setText(QStringLiteral("Click pages below (shift-click for a run), or type ranges like 1-3, 7, 10-12"));
        else if (m_model->splitMode() == SplitMode::oneFile)
            m_hint->setText(QStringLiteral("The chosen pages go into one new PDF, in the order typed"));
        else if (m_model->splitMode() == SplitMode::perRange)
            m_hint->setText(QStringLiteral("Each range between commas becomes its own PDF, in a folder you choose"));
        else
            m_hint->setText(QStringLiteral("Each chosen page becomes its own one-page PDF, in a folder you choose"));
    }

    const int pageCount = m_model->file() ? m_model->file()->document.pageCount() : 0;
    const qsizetype chosen = chosenPages(parsed).size();
    // The plural follows the file's page count, not the number chosen: "1 of 5 pages chosen", but
    // "1 of 1 page chosen".
    m_count->setText(chosen == 0 ? QStringLiteral("No pages chosen")
                                 : QStringLiteral("%1 of %2 page%3 chosen")
                                       .arg(chosen)
                                       .arg(pageCount)
                                       .arg(pageCount == 1 ? QString() : QStringLiteral("s")));

    const QList<SplitOutput> outputs = m_model->splitOutputs();
    // Without outputs the title falls back to the one-file wording in every mode, so the disabled
    // button never reads "Save 0 PDFs". Three outputs in the other modes give "Save 3 PDFs…".
    if (m_model->splitMode() == SplitMode::oneFile || outputs.isEmpty())
        m_save->setTitle(QStringLiteral("Save as One PDF\u2026"));
    else
        m_save->setTitle(QStringLiteral("Save %1 PDF%2\u2026").arg(outputs.size()).arg(outputs.size() == 1 ? "" : "s"));
    m_save->setEnabled(!outputs.isEmpty());

    // The cells are made anew on each refresh and take their chosen look from the parsed ranges,
    // so typing and clicking show the same result.
    QList<PageCell*> cells;
    const QSet<int> chosenSet = chosenPages(parsed);
    if (m_model->file()) {
        for (int index = 0; index < pageCount; ++index) {
            // The index counts from 0 but ranges count from 1: the first cell has index 0 and is
            // looked up, labelled and toggled as page 1.
            const bool on = chosenSet.contains(index + 1);
            auto* cell = new PageCell(m_context.thumbnails, *m_model->file(), index, QString::number(index + 1),
                                      std::nullopt, on, 0, on);
            connect(cell, &PageCell::pageClicked, m_model, [model = m_model, index](Qt::KeyboardModifiers modifiers) {
                model->toggleSplitPage(index + 1, modifiers.testFlag(Qt::ShiftModifier));
            });
            cells.append(cell);
        }
    }
    // Without a file the list is empty, and the grid is still given it so that it doesn't keep
    // earlier cells.
    m_grid->setCells(cells);
}

} // namespace Leafrin
