#include "ToolKit/Design/Rows/FrostHeader.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

namespace ToolKit {

FrostHeader::FrostHeader(const QString& symbol, const QString& title, const QString& subtitle, QWidget* trailing,
                         QWidget* parent)
    : QWidget(parent)
    , m_icon(new FrostIcon(symbol, 38, false))
    , m_title(new FrostLabel(title, FrostText::headline, Frost::Token::text))
{
    QHBoxLayout* row = FrostStack::row(12, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QWidget;
    QVBoxLayout* column = FrostStack::column(2, texts);
    column->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new FrostLabel(subtitle, FrostText::detail, Frost::Token::secondary);
        m_subtitle->setMinimumScale(0.85);
        column->addWidget(m_subtitle);
    }
    texts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(texts, 0, Qt::AlignVCenter);
    FrostStack::addFlexibleSpace(row, 8);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

FrostSectionTitle::FrostSectionTitle(const QString& title, QWidget* trailing, QWidget* parent)
    : FrostSectionTitle(title, QString(), trailing, parent)
{
}

FrostSectionTitle::FrostSectionTitle(const QString& title, const QString& symbol, QWidget* trailing,
                                     QWidget* parent)
    : QWidget(parent)
    , m_title(new FrostLabel(title, FrostText::label, Frost::Token::text))
{
    m_title->setStyle(FrostText::label, QFont::DemiBold);
    QHBoxLayout* row = FrostStack::row(6, this);
    row->setContentsMargins(2, 0, 2, 0);
    if (!symbol.isEmpty())
        row->addWidget(new FrostSymbol(symbol, 11, Frost::Token::secondary), 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    FrostStack::addFlexibleSpace(row, 8);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace ToolKit
