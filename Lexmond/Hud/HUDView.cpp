/*
 * Builds one row of controls, a symbol, a line of text and perhaps a button, over a plate painted
 * by hand. The constructor fixes the content for good. Each repaint asks tone again with the
 * stored symbol, so the plate and the symbol follow one colour rule.
 */
#include "Lexmond/Hud/HUDView.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QHBoxLayout>
#include <QPainter>

namespace Lexmond {

// Matches whole symbol names. With no match the symbol keeps the text colour and the plate is
// painted without a tone.
std::optional<QColor> HUDView::tone(const QString& symbol)
{
    if (symbol == u"checkmark.circle.fill")
        return ToolKit::Frost::success();
    if (symbol == u"exclamationmark.triangle.fill" || symbol == u"text.magnifyingglass")
        return ToolKit::Frost::warning();
    return std::nullopt;
}

HUDView::HUDView(const QString& symbol, const QString& text, std::optional<QString> actionTitle,
                 std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_text(text)
    , m_hasButton(actionTitle.has_value())
{
    auto* row = new QHBoxLayout(this);
    // Top and bottom margins are 0 because the height is fixed at 40 and each item is centred in
    // it.
    row->setContentsMargins(14, 0, m_hasButton ? 6 : 16, 0);
    row->setSpacing(8);
    auto* picture = new ToolKit::FrostSymbol(symbol, 13, ToolKit::Frost::Token::text);
    if (const auto colour = tone(symbol))
        picture->setColorOverride(*colour);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    auto* line = new ToolKit::FrostLabel(text, ToolKit::FrostText::bodyStrong, ToolKit::Frost::Token::text);
    row->addWidget(line, 0, Qt::AlignVCenter);
    if (actionTitle) {
        row->addSpacing(2);
        auto* button = new ToolKit::FrostButton(*actionTitle, ToolKit::FrostButtonStyle::frostSmall());
        // The lambda keeps its own copy of the action, which outlives the constructor's parameter.
        // A title may come with an empty action: the click then does nothing, where calling an
        // empty std::function would throw.
        connect(button, &ToolKit::FrostButton::clicked, this, [action] {
            if (action)
                action();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    setFixedHeight(40);
    // Without this, Qt would fill the corners outside the rounded plate.
    setAttribute(Qt::WA_TranslucentBackground);
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::plate(painter, QRectF(rect()), ToolKit::Frost::controlRadius(), tone(m_symbol));
}

} // namespace Lexmond
