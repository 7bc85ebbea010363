/*
 * Builds a selectable card from labels and a check symbol laid over a painted surface. The texts
 * come from the preset through title, description and CompressView. The selection is fixed when
 * the card is made, both in the symbol and in the painted border, so showing another choice takes
 * a new card.
 */
#include "Leafrin/Views/PresetCard.h"

#include "Leafrin/Views/CompressView.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

QString PresetCard::title(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen:
        return QStringLiteral("Screen");
    case CompressPreset::ebook:
        return QStringLiteral("Ebook");
    case CompressPreset::print:
        return QStringLiteral("Print");
    }
    // Reached only with a value outside the enumerators; the text is then empty. Leaving out a
    // default case lets the compiler warn when a new preset has no text here.
    return {};
}

QString PresetCard::description(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen:
        return QStringLiteral("Smallest file. Fine for reading on screen and sending by email.");
    case CompressPreset::ebook:
        return QStringLiteral("A good balance. Pictures stay clear when you zoom in a little.");
    case CompressPreset::print:
        return QStringLiteral("Gentle. Pictures keep enough detail to print well.");
    }
    return {};
}

PresetCard::PresetCard(CompressPreset preset, bool selected, QWidget* parent)
    : FrostPressable(parent), m_preset(preset), m_selected(selected)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->addWidget(new FrostLabel(title(preset), FrostText::bodyStrong, Frost::Token::text), 1);
    top->addWidget(new ToolKit::FrostSymbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                            15, selected ? Frost::Token::selected : Frost::Token::tertiary));
    column->addLayout(top);
    auto* words = new FrostLabel(description(preset), FrostText::detail, Frost::Token::secondary);
    words->setMaximumLines(0);
    // Nested layouts do not hand the card's width down: reserve the lines
    // the words take at the narrowest card. The words stand at the top of
    // that room, so every card's words start one gap under its title.
    words->setMinimumHeight(words->heightForWidth(180));
    words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(words);
    column->addSpacing(2);
    // Takes up any extra height, so the detail line stays at the foot when the card is stretched.
    column->addStretch(1);
    // The detail is looked up by the preset's position in CompressPresets::all(), so presetDetail
    // has to count in that same order.
    auto* detail = new FrostLabel(CompressView::presetDetail(static_cast<int>(CompressPresets::all().indexOf(preset))),
                                  FrostText::caption, Frost::Token::tertiary);
    detail->setMonospacedDigits(true);
    column->addWidget(detail);
    setAccessibleName(title(preset));
    // The card can be reached with the Tab key, but a click does not give it the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
}

void PresetCard::paint(QPainter& painter)
{
    // Only the surface is drawn here; the labels and the symbol are child widgets and paint
    // themselves on top.
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), Frost::controlRadius(), m_selected, false);
}

} // namespace Leafrin
