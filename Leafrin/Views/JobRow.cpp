/*
 * Lays out an icon beside a title and a subtitle, with the words taken from ToolText, and paints
 * the selectable background under them. Whether the row is chosen is fixed in the constructor,
 * which sets the icon's look and the title's weight from it, so a change of choice takes a new
 * row.
 */
#include "Leafrin/Views/JobRow.h"

#include "Leafrin/Views/ToolText.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Keys/KeyText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

JobRow::JobRow(Tool tool, bool chosen, QWidget* parent)
    : FrostPressable(parent), m_tool(tool), m_chosen(chosen),
      m_icon(new ToolKit::FrostIcon(ToolText::symbol(tool), 28, !chosen)),
      m_title(new FrostLabel(ToolText::title(tool), FrostText::label, Frost::Token::text))
{
    m_title->setStyle(FrostText::label, chosen ? QFont::DemiBold : QFont::Medium);
    auto* subtitle = new FrostLabel(ToolText::subtitle(tool), FrostText::caption, Frost::Token::secondary);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);

    setToolTip(ToolKit::KeyText::help(ToolText::help(tool), QStringLiteral("\u2318%1").arg(ToolText::number(tool))));
    setAccessibleName(ToolText::title(tool));
    // The row takes focus by Tab but not by a click.
    setFocusPolicy(Qt::TabFocus);
}

void JobRow::paint(QPainter& painter)
{
    // Hover is read afresh at each paint, unlike the chosen state.
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), Frost::controlRadius(), m_chosen, hovering());
}

} // namespace Leafrin
