#include "Platform/X11/ServerTimeBound.h"

#include "Platform/Time/Clock.h"

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstddef>

namespace Platform::X11 {
namespace {

// The core input and crossing events keep their time in the same place.
static_assert(offsetof(xcb_key_press_event_t, time) == offsetof(xcb_button_press_event_t, time) &&
              offsetof(xcb_key_press_event_t, time) == offsetof(xcb_motion_notify_event_t, time) &&
              offsetof(xcb_key_press_event_t, time) == offsetof(xcb_enter_notify_event_t, time));
// So do all of XInput 2's, behind the device.
static_assert(offsetof(xcb_input_key_press_event_t, time) == offsetof(xcb_input_raw_key_press_event_t, time) &&
              offsetof(xcb_input_key_press_event_t, time) == offsetof(xcb_input_enter_event_t, time) &&
              offsetof(xcb_input_key_press_event_t, time) == offsetof(xcb_input_hierarchy_event_t, time) &&
              offsetof(xcb_input_key_press_event_t, time) == offsetof(xcb_input_property_event_t, time));

std::optional<xcb_timestamp_t> serverStamp(const xcb_generic_event_t& event, ServerTimeBound::Extensions extensions)
{
    // Another program's event says whatever time that program chose.
    if (event.response_type & 0x80)
        return std::nullopt;
    if (extensions.fixesFirstEvent != 0 &&
        event.response_type == uint8_t(extensions.fixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY))
        // The server's time of the change; the owner's own is beside it.
        return reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).timestamp;
    switch (event.response_type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).time;
    case XCB_SELECTION_CLEAR:
        // The new owner's time, which the server takes only once its clock has reached it.
        return reinterpret_cast<const xcb_selection_clear_event_t&>(event).time;
    case XCB_GE_GENERIC:
        if (extensions.inputOpcode != 0 &&
            reinterpret_cast<const xcb_ge_generic_event_t&>(event).extension == extensions.inputOpcode)
            return reinterpret_cast<const xcb_input_key_press_event_t&>(event).time;
        return std::nullopt;
    default:
        // A selection's request and answer carry the requestor's time.
        return std::nullopt;
    }
}

} // namespace

ServerTimeBound::ServerTimeBound(const Clock& clock, Extensions extensions)
    : m_clock(clock)
    , m_extensions(extensions)
{
}

void ServerTimeBound::read(const xcb_generic_event_t& event)
{
    const std::optional<xcb_timestamp_t> stamp = serverStamp(event, m_extensions);
    if (!stamp)
        return;
    // Both are bounds; the later one stands.
    const std::optional<xcb_timestamp_t> bound = now();
    if (bound && int32_t(*stamp - *bound) <= 0)
        return;
    m_stamp = stamp;
    m_readAt = m_clock.seconds();
}

bool ServerTimeBound::reached(xcb_timestamp_t time) const
{
    const std::optional<xcb_timestamp_t> bound = now();
    return bound && int32_t(time - *bound) <= 0;
}

std::optional<xcb_timestamp_t> ServerTimeBound::now() const
{
    if (!m_stamp)
        return std::nullopt;
    const auto since = uint64_t(std::max(0.0, m_clock.seconds() - m_readAt) * 1000);
    const uint64_t moved = since == 0 ? 0 : since - since / 1000 - 1;
    return xcb_timestamp_t(*m_stamp + uint32_t(moved));
}

} // namespace Platform::X11
