#include "ToolKit/Design/Layout/Overlay.h"

#include <QVariant>
#include <QWidget>

namespace ToolKit {
namespace {

constexpr char overlayProperty[] = "kespLiesOverByDesign";

} // namespace

void Overlay::mark(QWidget* widget, bool over)
{
    if (widget)
        widget->setProperty(overlayProperty, over);
}

bool Overlay::marked(const QWidget* widget)
{
    return widget && widget->property(overlayProperty).toBool();
}

} // namespace ToolKit
