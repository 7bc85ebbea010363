#pragma once

#include <QObject>
#include <functional>

namespace Platform {

// Calls back once per screen refresh while started. Whoever is called reads
// the time from a clock and steps by what has elapsed, so a late frame moves
// things as far as they should have gone.
class DisplayLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts calling the frame action; a running link takes the new action.
    virtual void start(std::function<void()> frame) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace Platform
