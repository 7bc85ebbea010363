#pragma once

#include "Platform/Time/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace Catch {

// Moves one value (the working tile's fill) along an eased curve, a step per
// screen refresh on the scheduler's clock, so tests see it move by moving
// the clock. A new run or stop() ends the one before.
class FillTween {
public:
    enum class Curve { ease, easeInOut };

    FillTween(std::shared_ptr<Platform::Scheduler> scheduler, std::function<void(double)> set);
    ~FillTween();
    FillTween(const FillTween&) = delete;
    FillTween& operator=(const FillTween&) = delete;

    void run(double from, double to, double seconds, Curve curve);
    void stop();
    bool isRunning() const { return m_ticket.has_value(); }
    // Where the value is heading.
    double target() const { return m_to; }

    static constexpr double step = 1.0 / 60.0;

private:
    void tick();

    std::shared_ptr<Platform::Scheduler> m_scheduler;
    std::function<void(double)> m_set;
    std::optional<Platform::Scheduler::Ticket> m_ticket;
    double m_from = 0;
    double m_to = 0;
    double m_start = 0;
    double m_seconds = 0;
    Curve m_curve = Curve::ease;
};

} // namespace Catch
