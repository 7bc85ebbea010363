/*
 * Draws one job as a rounded row that acts as a button. The pointer entering or leaving flips the
 * hover flag and asks for a repaint, and painting reads the flag to choose the background. A click
 * calls the function given at construction, which the row keeps inside its click connection.
 */
#include "Catch/Side/ChoiceRow.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

namespace Catch {

ChoiceRow::ChoiceRow(const CatchJob& job, std::function<void()> pick, QWidget* parent)
    : QAbstractButton(parent), m_job(job)
{
    setAccessibleName(job.job.title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // An empty pick makes the click do nothing; calling an empty std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [pick = std::move(pick)] {
        if (pick)
            pick();
    });
}

void ChoiceRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChoiceRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    painter.fillPath(Platform::ContinuousCorners::path(all, 11), SideColors::white(m_hovering ? 0.16 : 0.08));
    const QRectF symbol(10, 0, 20, all.height());
    Platform::SymbolTable::shared().draw(painter, m_job.job.symbol, symbol, 13, SideColors::teal());
    // The right edge moves inwards before the title is measured, so a long title is shortened
    // instead of running under the arrow. In a row 200 wide the title starts at 39 and gets 190 -
    // 39 = 151 points, or 169 - 39 = 130 beside an arrow.
    qreal right = all.width() - 10;
    if (showsArrow()) {
        const QRectF arrow(right - 12, 0, 12, all.height());
        Platform::SymbolTable::shared().draw(painter, QStringLiteral("arrow.up.forward"), arrow, 10,
                                             SideColors::white(0.35));
        right = arrow.left() - 9;
    }
    const QFont font = SideText::font(14, QFont::DemiBold, this);
    const qreal line = IslandText::lineHeight(font, this);
    const qreal left = symbol.right() + 9;
    IslandText::draw(painter, QRectF(left, (all.height() - line) / 2, right - left, line),
                     {IslandText::elided(m_job.job.title, font, this, right - left)}, font, Qt::white);
}

} // namespace Catch
