/*
 * Builds a card's widgets once, then refresh() fills them from the current rule. Edits run the
 * other way: the switch and the editor read the whole rule, change one field and pass it to
 * write(), which stores it and refreshes. Folding, moving and removing go straight to the model by
 * id and don't refresh here; the card shows their outcome when its owner next calls refresh().
 */
#include "Relabo/Views/RuleCard.h"

#include "Relabo/Editors/RuleEditor.h"
#include "Relabo/Editors/Titles.h"
#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/CardDimmer.h"
#include "Relabo/Views/FoldButton.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using ToolKit::Frost;

namespace Relabo {

RuleCard::RuleCard(RuleBinding binding, AppModel* model, int position, QWidget* parent)
    : QWidget(parent)
    , m_binding(std::move(binding))
    , m_model(model)
    , m_position(position)
    , m_card(new ToolKit::FrostCard(12, Frost::cardRadius()))
{
    // The id, icon and title are taken from this first read and refresh() leaves them alone, so a
    // card stays tied to one rule and one sort of kind.
    const Rule rule = m_binding.get();
    m_id = rule.id;
    m_icon = new ToolKit::FrostIcon(Titles::symbol(rule.kind), 28, true);
    m_title = new ToolKit::FrostLabel(Titles::title(rule.kind), ToolKit::FrostText::bodyStrong, Frost::Token::text);
    m_summary = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, Frost::Token::secondary);
    m_summary->setMaximumLines(2);
    m_toggle = new ToolKit::FrostToggle(rule.enabled);
    m_toggle->setAccessibleName(QStringLiteral("Use this rule"));
    // Starts from a fresh read, not from the rule captured above, so a change of the switch made
    // since then isn't overwritten.
    m_editor = new RuleEditor(rule.kind, [this](const Rule::Kind& kind) {
        Rule next = m_binding.get();
        next.kind = kind;
        write(next);
    });
    m_fold = new FoldButton;
    m_up = new ToolKit::FrostIconButton(QStringLiteral("arrow.up"), QStringLiteral("Run this rule earlier"));
    m_down = new ToolKit::FrostIconButton(QStringLiteral("arrow.down"), QStringLiteral("Run this rule later"));
    m_remove = new ToolKit::FrostIconButton(QStringLiteral("trash"), QStringLiteral("Remove this rule"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_summary);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(9);
    heading->addWidget(m_icon);
    heading->addLayout(texts, 1);
    heading->addSpacing(4);
    heading->addWidget(m_toggle);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(m_fold);
    buttons->addStretch(1);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addWidget(m_remove);

    QVBoxLayout* column = m_card->contentLayout();
    column->setSpacing(11);
    column->addLayout(heading);
    column->addWidget(m_editor);
    column->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_dimming = new CardDimmer(this);
    // The summary may need its second line; the layouts above the card ask
    // only for its one-line size, so the label claims what its width needs.
    m_summary->installEventFilter(this);

    connect(m_toggle, &ToolKit::FrostToggle::toggled, this, [this](bool on) {
        Rule next = m_binding.get();
        next.enabled = on;
        write(next);
    });
    connect(m_fold, &FoldButton::clicked, this, [this] {
        // Works on a copy of the set. remove() answers false when the id wasn't there, so the same
        // click folds an open card and unfolds a folded one.
        QSet<QUuid> collapsed = m_model->collapsed();
        if (!collapsed.remove(m_id))
            collapsed.insert(m_id);
        m_model->setCollapsed(collapsed);
    });
    connect(m_up, &ToolKit::FrostIconButton::clicked, this, [this] { m_model->moveRule(m_id, -1); });
    connect(m_down, &ToolKit::FrostIconButton::clicked, this, [this] { m_model->moveRule(m_id, 1); });
    connect(m_remove, &ToolKit::FrostIconButton::clicked, this, [this] { m_model->removeRule(m_id); });
    // Comes last because it writes to widgets and the dimmer created above.
    refresh(position);
}

bool RuleCard::eventFilter(QObject* watched, QEvent* event)
{
    // Only listens: the event still goes on to the label, whose width() is already the new one
    // here.
    if (watched == m_summary && event->type() == QEvent::Resize)
        fitSummary();
    return QWidget::eventFilter(watched, event);
}

void RuleCard::fitSummary()
{
    const int needed = m_summary->heightForWidth(m_summary->width());
    // Sets the minimum only when it differs, since a new one makes the layout run again and can
    // bring another resize back here.
    if (m_summary->minimumHeight() != needed)
        m_summary->setMinimumHeight(needed);
}

void RuleCard::write(const Rule& rule)
{
    m_binding.set(rule);
    // Reads the rule back at once. With a constant binding the write was dropped, so the controls
    // return to the captured rule.
    refresh(m_position);
}

int RuleCard::ruleCount() const { return static_cast<int>(m_model->rules().size()); }

bool RuleCard::folded() const { return m_model->collapsed().contains(m_id); }

qreal RuleCard::opacity() const { return m_dimming->opacity(); }

void RuleCard::refresh(int position)
{
    m_position = position;
    const Rule rule = m_binding.get();
    m_summary->setText(Rule::summary(rule.kind));
    m_summary->setUnbroken(Rule::typedTexts(rule.kind));
    // Measured after the new text is in, because a text change need not resize the label and so
    // may not reach eventFilter().
    fitSummary();
    m_toggle->setOn(rule.enabled);
    m_toggle->setToolTip(rule.enabled ? QStringLiteral("Switch this rule off without removing it")
                                      : QStringLiteral("Switch this rule back on"));
    m_editor->setKind(rule.kind);
    // Only the editor is disabled with the rule; the switch stays usable to turn it back on.
    m_editor->setEnabled(rule.enabled);
    const bool isFolded = folded();
    m_editor->setVisible(!isFolded);
    m_fold->setFolded(isFolded);
    // Of three rules, the first can only move down and the last only up; a single rule can do
    // neither.
    m_up->setEnabled(position > 0);
    m_down->setEnabled(position < ruleCount() - 1);
    m_dimming->setOpacity(rule.enabled ? 1.0 : offOpacity);
}

} // namespace Relabo
