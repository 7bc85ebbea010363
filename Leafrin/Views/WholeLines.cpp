/*
 * Follows a label's resize events and sets its minimum height to what its text needs at the new
 * width.
 */
#include "Leafrin/Views/WholeLines.h"

#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QEvent>

namespace Leafrin {

void WholeLines::keep(ToolKit::FrostLabel* label) { label->installEventFilter(new WholeLines(label)); }

WholeLines::WholeLines(ToolKit::FrostLabel* label) : QObject(label) {}

bool WholeLines::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        auto* label = static_cast<ToolKit::FrostLabel*>(watched);
        const int whole = label->heightForWidth(label->width());
        // Setting the minimum can cause another resize; leaving an equal value alone lets that
        // settle. Zero or -1 means no usable height.
        if (whole > 0 && label->minimumHeight() != whole)
            label->setMinimumHeight(whole);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Leafrin
