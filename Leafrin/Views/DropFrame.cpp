/*
 * Paints a faint accent fill and an accent border on a rounded box, on a widget that neither takes
 * the mouse nor fills its background.
 */
#include "Leafrin/Views/DropFrame.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>

using ToolKit::Frost;

namespace Leafrin {

DropFrame::DropFrame(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    ToolKit::Overlay::mark(this);
}

void DropFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box sits 5 px inside each edge, so a 700 x 480 widget gets a frame of 690 x 470.
    const QRectF box = QRectF(rect()).adjusted(5, 5, -5, -5);
    ToolKit::FrostSurface::fillRounded(painter, box, Frost::cardRadius(), Frost::faded(Frost::accent(), 0.07));
    ToolKit::FrostSurface::borderRounded(painter, box, Frost::cardRadius(), Frost::design().selectedBorderWidth,
                                         Frost::accent());
}

} // namespace Leafrin
