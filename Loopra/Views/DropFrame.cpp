#include "Loopra/Views/DropFrame.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Overlay.h"

#include <QPainter>

namespace Loopra {

DropFrame::DropFrame(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    ToolKit::Overlay::mark(this);
}

void DropFrame::paintEvent(QPaintEvent*)
{
    using ToolKit::Frost;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = Frost::design().selectedBorderWidth;
    const double radius = Frost::cardRadius();
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost::faded(Frost::accent(), 0.07));
    painter.drawRoundedRect(frame, radius, radius);
    // Qt measures dashes in line widths: 9 on, 6 off in points.
    QPen dashes(Frost::accent(), line, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({9 / line, 6 / line});
    dashes.setMiterLimit(10);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    const double r = radius - line / 2;
    painter.drawRoundedRect(frame.adjusted(line / 2, line / 2, -line / 2, -line / 2), r, r);
}

} // namespace Loopra
