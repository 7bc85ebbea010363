#include "Relabo/Views/SymbolIcon.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QPainter>
#include <QPixmap>

namespace Relabo {

QIcon SymbolIcon::make(const QString& symbol)
{
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        ToolKit::Frost::drawSymbol(symbol, painter, QRectF(0, 0, side, side), side * 0.75, ToolKit::Frost::text());
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Relabo
