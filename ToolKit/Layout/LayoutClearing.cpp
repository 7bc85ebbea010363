#include "ToolKit/Layout/LayoutClearing.h"

#include <QLayout>
#include <QWidget>

namespace ToolKit {

void LayoutClearing::clear(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

} // namespace ToolKit
