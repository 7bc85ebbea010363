#pragma once

#include "Platform/Time/Clock.h"

#include <QMutex>

namespace Platform {

// A clock that moves only when told to: both its steady seconds and its
// calendar time advance together.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    double seconds() const override;
    QDateTime now() const override;

    // Moves both times on; a negative step is ignored (a steady clock never goes back).
    void advance(double seconds);
    // Puts the steady time at the given value when it is later than now.
    void advanceTo(double seconds);

private:
    mutable QMutex m_lock;
    QDateTime m_start;
    double m_seconds = 0;
};

} // namespace Platform
