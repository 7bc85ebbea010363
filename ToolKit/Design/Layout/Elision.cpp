#include "ToolKit/Design/Layout/Elision.h"

#include <QVariant>
#include <QWidget>

namespace ToolKit {
namespace {

constexpr char elisionProperty[] = "kespElidesByDesign";

} // namespace

void Elision::allow(QWidget* widget, bool allowed)
{
    if (widget)
        widget->setProperty(elisionProperty, allowed);
}

bool Elision::allowed(const QWidget* widget)
{
    return widget && widget->property(elisionProperty).toBool();
}

} // namespace ToolKit
