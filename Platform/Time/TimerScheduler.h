#pragma once

#include "Platform/Time/Scheduler.h"

#include <QHash>
#include <QObject>

class QTimer;

namespace Platform {

// Delayed work on Qt timers of the thread that owns this object.
class TimerScheduler : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit TimerScheduler(QObject* parent = nullptr);
    ~TimerScheduler() override;

    Ticket after(double seconds, std::function<void()> work) override;
    void cancel(Ticket ticket) override;
    void post(std::function<void()> work) override;
    const Clock& clock() const override;

    // Work waiting for its time.
    int pending() const { return int(m_timers.size()); }

private:
    QHash<Ticket, QTimer*> m_timers;
    Ticket m_next = 1;
};

} // namespace Platform
