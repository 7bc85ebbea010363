#include "ToolKit/Design/Controls/FrostDivider.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

int thickness()
{
    return std::max(1, static_cast<int>(std::ceil(Frost::borderWidth())));
}

} // namespace

FrostDivider::FrostDivider(QWidget* parent)
    : FrostWidget(parent)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FrostDivider::sizeHint() const
{
    return QSize(40, thickness());
}

QSize FrostDivider::minimumSizeHint() const
{
    return QSize(0, thickness());
}

void FrostDivider::paint(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, width(), Frost::borderWidth()), Frost::border());
}

} // namespace ToolKit
