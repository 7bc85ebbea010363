#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <optional>

class QScreen;

namespace Platform {

// The desktop's screens and the pointer on them, in Qt's desktop frame
// (logical pixels, origin top left, y down).
class Screens {
public:
    struct Screen {
        QRectF frame;
        QRectF available;  // the frame less the desktop's own bars
        QString name;
        QScreen* qt = nullptr;  // the Qt screen behind it, when there is one

        friend bool operator==(const Screen& a, const Screen& b)
        {
            return a.frame == b.frame && a.available == b.available && a.name == b.name;
        }
    };

    virtual ~Screens() = default;

    // Every screen in the desktop's order.
    virtual QList<Screen> all() const = 0;
    // The main screen, when the desktop names one.
    virtual std::optional<Screen> main() const = 0;
    // Where the pointer is now.
    virtual QPointF pointer() const = 0;

    // The thickness of the bar at the top of a screen (0 when it has none).
    static qreal topBar(const Screen& screen) { return std::max<qreal>(0, screen.available.top() - screen.frame.top()); }
};

} // namespace Platform
