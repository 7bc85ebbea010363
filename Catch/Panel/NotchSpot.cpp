#include "Catch/Panel/NotchSpot.h"

#include <QScreen>

namespace Catch {

NotchSpot NotchSpot::measure(const ScreenTop& top)
{
    if (top.safeTop > 0 && top.leftArea && top.rightArea)
        return {QSizeF(top.width - *top.leftArea - *top.rightArea, top.safeTop), true};
    const qreal height = top.statusBar > 0 ? top.statusBar : fallbackHeight;
    return {QSizeF(virtualWidth, height), false};
}

NotchSpot NotchSpot::on(const QScreen* screen)
{
    ScreenTop top;
    if (screen) {
        top.width = screen->geometry().width();
        // The desktop's top panel, when there is one, is what the work area leaves out at the top.
        top.statusBar = std::max<qreal>(0, screen->availableGeometry().top() - screen->geometry().top());
    }
    return measure(top);
}

} // namespace Catch
