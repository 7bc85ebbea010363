/*
 * Draws the captions above the file list and reports where they and the first row's columns begin.
 * Both painting and captionEdges() take their columns from FileRow, applied to the header's inset
 * area, so the captions follow the layout the rows use. rowColumnEdges() measures the list itself,
 * in this header's coordinates, so the two sets of edges can be compared directly.
 */
#include "Relabo/Views/ColumnHeader.h"

#include "Relabo/Views/FileRow.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "Platform/Drawing/TextReport.h"

#include <QAbstractItemView>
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
    // Rounded up so a fractional line height does not clip the text.
    return QSize(400, qCeil(line) + topInset + bottomInset);
}

void ColumnHeader::setRows(QAbstractItemView* rows) { m_rows = rows; }

QRectF ColumnHeader::content() const { return QRectF(rect()).adjusted(sideInset, topInset, -sideInset, -bottomInset); }

QList<qreal> ColumnHeader::captionEdges() const
{
    const QRectF area = content();
    const auto [current, renamed] = FileRow::nameColumns(area);
    // The first edge is that of the number column, not of the "#" itself, which is drawn
    // right-aligned inside it.
    return {area.left(), current.left(), renamed.left()};
}

QList<qreal> ColumnHeader::rowColumnEdges() const
{
    // The pointer turns null by itself when the list is destroyed; no list, no model or no rows
    // gives an empty answer.
    if (!m_rows || !m_rows->model() || m_rows->model()->rowCount() == 0)
        return {};
    const QRect first = m_rows->visualRect(m_rows->model()->index(0, 0));
    if (first.isEmpty())
        return {};
    // The row's rectangle, from the list's viewport into this header.
    const QWidget* viewport = m_rows->viewport();
    // The viewport and the header need not be ancestors of each other, so the point travels
    // through window(). Both must therefore sit in the same top-level window.
    const QPoint origin = mapFrom(window(), viewport->mapTo(window(), first.topLeft()));
    return FileRow::columnEdges(QRectF(QPointF(origin), QSizeF(first.size())));
}

void ColumnHeader::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QFont font = Frost::font(ToolKit::FrostText::caption);
    painter.setFont(font);
    painter.setPen(Frost::secondary());
    const QRectF content = this->content();
    const auto [current, renamed] = FileRow::nameColumns(content);
    const struct {
        QRectF rect;
        Qt::Alignment alignment;
        QString text;
    } captions[] = {
        {QRectF(content.left(), content.top(), FileRow::numberWidth, content.height()),
         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#")},
        {current, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Current name")},
        {renamed, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("New name")},
    };
    for (const auto& caption : captions) {
        // The report takes the same rectangle, font and alignment as the drawing; change them
        // together.
        Platform::TextReport::add(*this, {.rect = caption.rect, .text = caption.text, .font = font, .alignment = caption.alignment});
        painter.drawText(caption.rect, int(caption.alignment), caption.text);
    }
}

} // namespace Relabo
