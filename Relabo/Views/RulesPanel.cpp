/*
 * Shows the model's rules as a column of cards, with two menus above and a rename button below.
 * User actions go to the model, whose signals then drive three updates: syncCards() matches cards
 * to rules, syncCounts() sets the count texts and the rename button, and rebuildPresetsMenu()
 * refills the presets menu. Each reads the model afresh, so they don't depend on one another's
 * order. The constructor runs all three once, after the widgets and connections are in place.
 */
#include "Relabo/Views/RulesPanel.h"

#include "Relabo/Editors/Titles.h"
#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/MenuButton.h"
#include "Relabo/Views/PresetNameDialog.h"
#include "Relabo/Views/RuleCard.h"
#include "Relabo/Views/SymbolIcon.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Window/MenuText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

using ToolKit::Frost;

namespace Relabo {
namespace {

// Builds the placeholder shown instead of the cards. The stretches above and below keep its
// content in the middle, and the expanding policy lets it fill the space. It has no parent until
// the panel's layout takes it in.
QWidget* makeEmptyState()
{
    auto* card = new ToolKit::FrostCard(24, Frost::cardRadius());
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new ToolKit::FrostSymbol(QStringLiteral("list.bullet.indent"), 28, Frost::Token::secondary);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new ToolKit::FrostLabel(QStringLiteral("No rules yet"), ToolKit::FrostText::bodyStrong,
                                          Frost::Token::text);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* detail = new ToolKit::FrostLabel(QStringLiteral("Add a rule to change the names"),
                                           ToolKit::FrostText::detail, Frost::Token::secondary);
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);
    column->addStretch(1);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return card;
}

} // namespace

RulesPanel::RulesPanel(AppModel* model, bool showsHeader, QAction* renameAction, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_rulesLabel(new ToolKit::FrostLabel(QStringLiteral("Rules"), ToolKit::FrostText::label, Frost::Token::text))
    , m_presets(new MenuButton(QStringLiteral("Presets"), std::nullopt, new QMenu))
    , m_addRule(new MenuButton(QStringLiteral("Add Rule"), QStringLiteral("plus"), new QMenu))
    , m_scroll(new QScrollArea)
    , m_cardsHolder(new QWidget)
    , m_cardsLayout(new QVBoxLayout(m_cardsHolder))
    , m_empty(makeEmptyState())
    , m_rename(new ToolKit::FrostButton(QStringLiteral("Rename"), {ToolKit::FrostButtonStyle::Kind::prominent, false, true}))
    , m_renameAction(renameAction)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(Frost::gap()));
    // The counts of zero are a stand-by text; syncCounts() at the end of the constructor puts in
    // the real line.
    if (showsHeader) {
        m_header = new ToolKit::FrostHeader(QStringLiteral("character.cursor.ibeam"), QStringLiteral("Batch Rename"),
                                            countLine(0, 0));
        layout->addWidget(m_header);
    }

    m_rulesLabel->setStyle(ToolKit::FrostText::label, QFont::DemiBold);
    m_rulesLabel->setContentsMargins(2, 0, 0, 0);
    m_presets->setToolTip(QStringLiteral("Load a saved set of rules, or save the current one"));
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    toolbar->addWidget(m_rulesLabel);
    toolbar->addStretch(1);
    toolbar->addWidget(m_presets);
    toolbar->addWidget(m_addRule);
    layout->addLayout(toolbar);

    for (const Rule::Kind& kind : Rule::defaults()) {
        QAction* entry = addRuleMenu()->addAction(Titles::title(kind));
        entry->setIcon(SymbolIcon::make(Titles::symbol(kind)));
        // Captures the kind by value, since the entry is triggered long after the loop has ended.
        connect(entry, &QAction::triggered, this, [this, kind] { m_model->addRule(kind); });
    }

    m_cardsLayout->setContentsMargins(0, 2, 0, 12);
    m_cardsLayout->setSpacing(10);
    // This stretch holds the cards at the top when they don't fill the view. It stays the last
    // item because syncCards() inserts cards by position in front of it.
    m_cardsLayout->addStretch(1);
    m_scroll->setWidget(m_cardsHolder);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToolKit::FrostScrollBar::install(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which switches this fill on for the widget it is given; set
    // earlier, it would be undone and the holder would cover the background.
    m_cardsHolder->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_empty, 1);

    // An action passed in keeps the shortcut and connections its owner gave it; only one made here
    // is wired to the model.
    if (!m_renameAction) {
        // Embedded in a host's window: the shortcut belongs to this view alone.
        m_renameAction = new QAction(QStringLiteral("Rename"), this);
        m_renameAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        // Limits the shortcut to times when focus is in this panel or its children. It works only
        // once addAction() has tied the action to the panel.
        m_renameAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(m_renameAction);
        connect(m_renameAction, &QAction::triggered, m_model, &AppModel::rename);
    }
    layout->addWidget(m_rename);
    // Goes through the action instead of calling the model, so click and shortcut share one path
    // and a disabled action stops both.
    connect(m_rename, &ToolKit::FrostButton::clicked, m_renameAction, &QAction::trigger);

    // The presets menu is rebuilt here too, because its save entry is enabled only while there are
    // rules.
    connect(m_model, &AppModel::rulesChanged, this, [this] {
        syncCards();
        syncCounts();
        rebuildPresetsMenu();
    });
    connect(m_model, &AppModel::collapsedChanged, this, &RulesPanel::syncCards);
    connect(m_model, &AppModel::presetsChanged, this, &RulesPanel::rebuildPresetsMenu);
    connect(m_model, &AppModel::previewChanged, this, &RulesPanel::syncCounts);
    syncCards();
    syncCounts();
    rebuildPresetsMenu();
}

QString RulesPanel::countLine(int rules, int switchedOn)
{
    if (rules == 0)
        return QStringLiteral("Rules run from top to bottom");
    // Has to come before the general case, which would say "1 rules". With three rules, all on
    // gives "3 rules, run from top to bottom" and one on gives "1 of 3 rules switched on".
    if (rules == 1 && switchedOn == 1)
        return QStringLiteral("1 rule");
    if (switchedOn == rules)
        return QStringLiteral("%1 rules, run from top to bottom").arg(rules);
    return QStringLiteral("%1 of %2 rules switched on").arg(switchedOn).arg(rules);
}

QString RulesPanel::countLine() const
{
    const QList<Rule>& rules = m_model->rules();
    const auto on = std::count_if(rules.begin(), rules.end(), [](const Rule& rule) { return rule.enabled; });
    return countLine(static_cast<int>(rules.size()), static_cast<int>(on));
}

QString RulesPanel::renameTitle(int changes)
{
    if (changes < 1)
        return QStringLiteral("Rename");
    return changes == 1 ? QStringLiteral("Rename 1 file") : QStringLiteral("Rename %1 files").arg(changes);
}

PresetNameDialog* RulesPanel::presetPrompt() const { return m_prompt.data(); }

QMenu* RulesPanel::presetsMenu() const { return m_presets->menu(); }
QMenu* RulesPanel::addRuleMenu() const { return m_addRule->menu(); }

// Walks the layout because it holds the cards in display order. The trailing stretch has no
// widget, so the cast gives null and it is skipped.
QList<RuleCard*> RulesPanel::cards() const
{
    QList<RuleCard*> result;
    for (int i = 0; i < m_cardsLayout->count(); ++i) {
        if (auto* card = qobject_cast<RuleCard*>(m_cardsLayout->itemAt(i)->widget()))
            result.append(card);
    }
    return result;
}

void RulesPanel::askForPresetName()
{
    // One prompt at a time. The pointer clears itself when the closed dialog is deleted, which
    // lets the next request through.
    if (m_prompt)
        return;
    m_prompt = new PresetNameDialog(this);
    m_prompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_prompt, &QDialog::accepted, this, [this, prompt = m_prompt] { m_model->savePreset(prompt->name()); });
    // Returns at once, so the name arrives through accepted(). Deletion on close is deferred to
    // the event loop, so the dialog can still be read in that handler.
    m_prompt->open();
}

void RulesPanel::rebuildPresetsMenu()
{
    QMenu* menu = presetsMenu();
    // Deletes the old entries along with their connections, so repeated rebuilds don't pile up
    // handlers.
    menu->clear();
    const QList<Preset>& presets = m_model->presets();
    for (const Preset& preset : presets) {
        QAction* entry = menu->addAction(ToolKit::MenuText::literal(preset.name));
        // Holds a copy of the preset, since the model's list may change before the entry is
        // chosen; deleting below needs only the id.
        connect(entry, &QAction::triggered, this, [this, preset] { m_model->applyPreset(preset); });
    }
    if (!presets.isEmpty())
        menu->addSeparator();
    QAction* save = menu->addAction(QStringLiteral("Save Current Rules as a Preset…"));
    save->setEnabled(!m_model->rules().isEmpty());
    connect(save, &QAction::triggered, this, &RulesPanel::askForPresetName);
    if (!presets.isEmpty()) {
        QMenu* remove = menu->addMenu(QStringLiteral("Delete a Preset"));
        for (const Preset& preset : presets) {
            QAction* entry = remove->addAction(ToolKit::MenuText::literal(preset.name));
            connect(entry, &QAction::triggered, this, [this, id = preset.id] { m_model->deletePreset(id); });
        }
    }
}

void RulesPanel::syncCards()
{
    // Cards follow their rules by id, so an edit never rebuilds the field being typed in.
    const QList<Rule>& rules = m_model->rules();
    QSet<QUuid> listed;
    for (const Rule& rule : rules)
        listed.insert(rule.id);
    // Cards whose rule is gone leave first, so the pass below deals only with listed rules. They
    // are hidden at once but deleted later, because the change may have started in the card's own
    // remove button, whose click is still being handled.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!listed.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            m_cardsLayout->removeWidget(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    for (int position = 0; position < rules.size(); ++position) {
        const Rule& rule = rules[position];
        RuleCard* card = m_cards.value(rule.id);
        if (!card) {
            card = new RuleCard(binding(rule), m_model, position);
            m_cards.insert(rule.id, card);
        } else {
            m_cardsLayout->removeWidget(card);
        }
        // Positions before this one are already right. Going from A, B, C to A, C, B, card C is
        // taken out and put back at 1, ahead of B, and B then lands at 2. A new card gets its
        // parent here.
        m_cardsLayout->insertWidget(position, card);
        card->refresh(position);
    }
    // The scroll area and the placeholder share one place in the layout, so exactly one of them
    // may show.
    m_scroll->setVisible(!rules.isEmpty());
    m_empty->setVisible(rules.isEmpty());
}

void RulesPanel::syncCounts()
{
    const QString line = countLine();
    if (m_header && m_header->subtitleLabel())
        m_header->subtitleLabel()->setText(line);
    m_rulesLabel->setToolTip(line);
    const int changes = m_model->changeCount();
    m_rename->setTitle(renameTitle(changes));
    m_rename->setEnabled(canRename(changes, m_model->problemCount()));
    // Only the action made by this panel has it as parent; one passed in is left for its owner to
    // enable.
    if (m_renameAction->parent() == this)
        m_renameAction->setEnabled(m_rename->isEnabled());
}

} // namespace Relabo
