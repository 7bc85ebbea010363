/*
 * Lays out a card for each of the model's rules, dealing them across fixed-width columns in turn.
 * The constructor does all the work from the rules as they stand then; rules added later get no
 * card here. The cards are also recorded by column, in the order they were stacked.
 */
#include "Relabo/Snapshot/RuleSheet.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/RuleCard.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Relabo {

RuleSheet::RuleSheet(AppModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_columns(columns)
{
    const int gap = qRound(ToolKit::Frost::gap());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    QList<QVBoxLayout*> stacks;
    for (int c = 0; c < columns; ++c) {
        auto* holder = new QWidget;
        holder->setFixedWidth(columnWidth);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        row->addWidget(holder, 0, Qt::AlignTop);
        stacks.append(stack);
    }
    const QList<Rule>& rules = m_model->rules();
    for (int i = 0; i < rules.size(); ++i) {
        auto* card = new RuleCard(RuleBinding::constant(rules[i]), m_model, i);
        stacks[i % columns]->addWidget(card);
        m_columns[i % columns].append(card);
    }
    // The stretch takes any spare height below the last card, so the cards are not spread apart.
    for (QVBoxLayout* stack : stacks)
        stack->addStretch(1);
}

} // namespace Relabo
