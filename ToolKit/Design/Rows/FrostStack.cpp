#include "ToolKit/Design/Rows/FrostStack.h"

#include <QSpacerItem>

namespace ToolKit {

QHBoxLayout* FrostStack::row(qreal spacing, QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(spacing));
    return layout;
}

QVBoxLayout* FrostStack::column(qreal spacing, QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(spacing));
    return layout;
}

void FrostStack::addFlexibleSpace(QBoxLayout* layout, qreal minimum)
{
    const int length = qRound(minimum) + std::max(0, layout->spacing());
    const bool horizontal = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    layout->addSpacerItem(horizontal ? new QSpacerItem(length, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                     : new QSpacerItem(0, length, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace ToolKit
