#pragma once

#include "Platform/Time/Clock.h"

namespace Platform {

// The machine's steady clock and calendar.
class SystemClock : public Clock {
public:
    double seconds() const override;
    QDateTime now() const override;
};

} // namespace Platform
