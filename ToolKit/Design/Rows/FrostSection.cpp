#include "ToolKit/Design/Rows/FrostSection.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <QVBoxLayout>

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
    // The rows stand in a column of their own, put at the top of the card:
    // an aligned item keeps its height for width (rows that wrap), where a
    // layout aligned as a whole would give it only its size hint.
    auto* rows = new QWidget(m_card);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(qRound(spacing));
    m_card->contentLayout()->addWidget(rows, 0, Qt::AlignTop);
    column->addWidget(m_card);
}

void FrostSection::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

QVBoxLayout* FrostSection::contentLayout() const
{
    return m_rows;
}

} // namespace ToolKit
