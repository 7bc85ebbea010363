/*
 * Draws a faint cross on a small fixed square and calls the given function when it is clicked.
 */
#include "Catch/Side/CloseButton.h"

#include "Catch/Side/SideColors.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

namespace Catch {

CloseButton::CloseButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(QStringLiteral("Never mind"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(22, 22);
    // The action is moved into the connection and lives as long as the button does; an empty one
    // makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Platform::SymbolTable::shared().draw(painter, QStringLiteral("xmark"), QRectF(rect()), 10, SideColors::white(0.5));
}

} // namespace Catch
