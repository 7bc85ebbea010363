#include "Platform/Symbols/TrayIcon.h"

#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>
#include <QPixmap>

namespace Platform {

QIcon TrayIcon::of(const QString& symbol)
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        SymbolTable::shared().draw(painter, symbol, QRectF(0, 0, side, side), side * 0.9, QColor(0xF5, 0xF5, 0xF7));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Platform
