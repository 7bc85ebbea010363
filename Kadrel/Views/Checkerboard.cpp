/*
 * Fills an area with a white and grey checkerboard; paintEvent does so for the widget, and paint
 * for a painter and size handed in.
 */
#include "Kadrel/Views/Checkerboard.h"

#include <QPainter>

namespace Kadrel {

Checkerboard::Checkerboard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Checkerboard::paint(QPainter& painter, const QSizeF& size)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    const int rows = int(size.height() / square);
    const int columns = int(size.width() / square);
    const QColor grey = QColor::fromRgbF(0.86f, 0.86f, 0.86f);
    // The <= adds the cut-off squares at the right and bottom, which may reach past the size
    // given.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            if ((r + c) % 2 == 1)
                painter.fillRect(QRectF(square * c, square * r, square, square), grey);
}

void Checkerboard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    paint(painter, size());
}

} // namespace Kadrel
