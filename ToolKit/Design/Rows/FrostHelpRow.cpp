#include "ToolKit/Design/Rows/FrostHelpRow.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

namespace ToolKit {

FrostHelpRow::FrostHelpRow(const QString& symbol, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_icon(new FrostIcon(symbol, iconSide, true))
    , m_label(new FrostLabel(text, FrostText::detail, Frost::Token::secondary))
{
    m_label->setMaximumLines(0);
    // A sentence beside its icon wraps even, no word left alone.
    m_label->setBalanced(true);
    QHBoxLayout* row = FrostStack::row(spacing, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
}

} // namespace ToolKit
