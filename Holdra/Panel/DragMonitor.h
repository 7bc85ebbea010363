#pragma once

#include "Holdra/Panel/DragWatcher.h"

#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;

namespace Platform {
class Clock;
class MouseMonitor;
class Pasteboard;
}

namespace Holdra {

// Watches the left button over every program and reads the drag pasteboard
// for the drag watcher. On X11 the button and the pasteboard come from the
// desktop's drag watch (raw XInput events and "XdndSelection"); event times
// are read from the clock as the events arrive.
class DragMonitor {
public:
    struct Event {
        enum class Kind { down, dragged, up };
        Kind kind = Kind::down;
        qint64 changeCount = 0;  // down: the drag pasteboard's change count then
        double time = 0;         // dragged: seconds on the clock
        friend bool operator==(const Event&, const Event&) = default;
    };

    DragMonitor(std::shared_ptr<Platform::MouseMonitor> mouse, std::shared_ptr<Platform::Pasteboard> pasteboard,
                const Platform::Clock& clock);
    ~DragMonitor();

    std::function<void(const Event&)> onEvent = [](const Event&) {};

    // Installs the watch once; a second start does nothing. False when the
    // desktop refuses it (unavailableReason() says why).
    bool start();
    void stop();
    bool isStarted() const { return m_started; }
    QString unavailableReason() const;

    // The drag pasteboard's change count and what it carries.
    DragWatcher::Look look() const;

    // A drag carries files when it has file URLs or a promised file.
    static DragWatcher::Content content(const QStringList& types);
    // The same rule on Qt's drop data: a URI list counts only when it holds a
    // local file, since links out of a browser travel as URI lists too.
    static DragWatcher::Content content(const QMimeData& data);

private:
    std::shared_ptr<Platform::MouseMonitor> m_mouse;
    std::shared_ptr<Platform::Pasteboard> m_pasteboard;
    const Platform::Clock& m_clock;
    bool m_started = false;
};

} // namespace Holdra
