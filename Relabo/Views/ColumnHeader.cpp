#include "Relabo/Views/ColumnHeader.h"

#include "Relabo/Views/FileRow.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

using ToolKit::Frost;

namespace Relabo {

ColumnHeader::ColumnHeader(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ColumnHeader::sizeHint() const
{
    const qreal line = QFontMetricsF(Frost::font(ToolKit::FrostText::caption)).height();
    return QSize(400, qCeil(line) + topInset + bottomInset);
}

void ColumnHeader::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setFont(Frost::font(ToolKit::FrostText::caption));
    painter.setPen(Frost::secondary());
    const QRectF content = QRectF(rect()).adjusted(sideInset, topInset, -sideInset, -bottomInset);
    painter.drawText(QRectF(content.left(), content.top(), FileRow::numberWidth, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#"));
    const auto [current, renamed] = FileRow::nameColumns(content);
    painter.drawText(current, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Current name"));
    painter.drawText(renamed, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("New name"));
}

} // namespace Relabo
