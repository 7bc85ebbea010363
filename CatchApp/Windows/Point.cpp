#include "CatchApp/Windows/Point.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"

#include <QHBoxLayout>

namespace CatchApp {

Point::Point(const QString& symbol, const QString& text, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new ToolKit::FrostSymbol(symbol, 13, ToolKit::Frost::Token::accent);
    icon->setFrameWidth(18);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* line = new ToolKit::FrostLabel(text, ToolKit::FrostText::detail, ToolKit::Frost::Token::text);
    line->setMaximumLines(0);
    row->addWidget(line, 1, Qt::AlignTop);
}

} // namespace CatchApp
