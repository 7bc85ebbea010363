#include "ToolKit/Design/Layout/ScrollFade.h"

#include <QAbstractScrollArea>
#include <QVariant>

namespace ToolKit {
namespace {

constexpr char fadeProperty[] = "kespFadingEdges";

} // namespace

void ScrollFade::mark(QAbstractScrollArea* area, Qt::Edges edges)
{
    if (area)
        area->setProperty(fadeProperty, int(edges));
}

Qt::Edges ScrollFade::edges(const QAbstractScrollArea* area)
{
    return area ? Qt::Edges::fromInt(area->property(fadeProperty).toInt()) : Qt::Edges();
}

} // namespace ToolKit
