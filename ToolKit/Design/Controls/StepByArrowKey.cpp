#include "ToolKit/Design/Controls/StepByArrowKey.h"

#include <QKeyEvent>

namespace ToolKit {

bool stepByArrowKey(const QKeyEvent& event, const std::function<void()>& up, const std::function<void()>& down)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        up();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Left:
        down();
        return true;
    default:
        return false;
    }
}

} // namespace ToolKit
