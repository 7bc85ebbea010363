#pragma once

#include "Platform/Time/Scheduler.h"

#include <functional>
#include <optional>
#include <utility>

namespace Platform {

// A value shown for a while: a note, or what a button says after a press
// ("Copied"). Shown, it goes back to none a set time later on the
// scheduler's clock; shown again meanwhile, the new one has its own whole
// time.
//
// A press whose outcome comes later (a copy, once the clipboard says whether
// it took it) is numbered when made, and its answer is shown, from then on
// for the whole time, unless a later press was made meanwhile: the value says
// what the latest press's answer said, an older press's answer never
// overrides it, and however late an answer comes its value still goes.
//
// `changed` is told each time the value is shown or goes. On the
// scheduler's thread; the scheduler outlives this.
template <typename Value>
class PassingValue {
public:
    using Press = quint64;

    PassingValue(Scheduler& scheduler, double seconds, std::function<void()> changed = {})
        : m_scheduler(scheduler), m_seconds(seconds), m_changed(std::move(changed))
    {
    }
    ~PassingValue() { cancel(); }
    PassingValue(const PassingValue&) = delete;
    PassingValue& operator=(const PassingValue&) = delete;

    const std::optional<Value>& value() const { return m_value; }

    // Shows the value until the set time from now, or until shown again.
    void show(Value value)
    {
        cancel();
        m_value = std::move(value);
        m_back = m_scheduler.after(m_seconds, [this] {
            m_back = 0;
            m_value.reset();
            tell();
        });
        tell();
    }

    // Shows none now, nor what a press made before answers: afresh.
    void clear()
    {
        cancel();
        ++m_presses;
        m_value.reset();
        tell();
    }

    // A press whose answer comes later; before asking, as the answer may come at once.
    Press press() { return ++m_presses; }

    // Shows what the press's answer says unless a later press was made;
    // whether it did.
    bool answer(Press press, Value value)
    {
        if (press != m_presses)
            return false;
        show(std::move(value));
        return true;
    }

private:
    void cancel()
    {
        if (m_back)
            m_scheduler.cancel(m_back);
        m_back = 0;
    }
    void tell()
    {
        if (m_changed)
            m_changed();
    }

    Scheduler& m_scheduler;
    const double m_seconds;
    std::function<void()> m_changed;
    std::optional<Value> m_value;
    Scheduler::Ticket m_back = 0;
    Press m_presses = 0;
};

} // namespace Platform
