#include "ToolKit/Design/Rows/FrostSection.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

namespace ToolKit {

FrostSection::FrostSection(std::optional<QString> title, std::optional<QString> symbol, qreal spacing,
                           QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_card(new FrostCard(Frost::cardPadding(), Frost::cardRadius()))
{
    QVBoxLayout* column = FrostStack::column(8, this);
    if (title) {
        m_title = new FrostSectionTitle(*title, symbol.value_or(QString()), trailing);
        column->addWidget(m_title);
    } else if (trailing) {
        // Without a title neither the symbol nor the trailing content shows.
        trailing->hide();
        trailing->setParent(this);
    }
    m_card->contentLayout()->setSpacing(qRound(spacing));
    m_card->contentLayout()->setAlignment(Qt::AlignTop);
    column->addWidget(m_card);
}

void FrostSection::addRow(QWidget* row)
{
    m_card->contentLayout()->addWidget(row);
}

QVBoxLayout* FrostSection::contentLayout() const
{
    return m_card->contentLayout();
}

} // namespace ToolKit
