#include "Platform/Time/ManualClock.h"
#include "Platform/X11/ServerTimeBound.h"

#include <gtest/gtest.h>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstring>
#include <string>
#include <vector>

using Platform::ManualClock;
using Platform::X11::ServerTimeBound;

namespace {

constexpr uint8_t inputOpcode = 131;
constexpr uint8_t fixesFirstEvent = 87;

// An event as xcb hands it over: 32 bytes and the sequence behind them.
struct Event {
    std::string name;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(36, 0);
    const xcb_generic_event_t& generic() const { return *reinterpret_cast<const xcb_generic_event_t*>(bytes.data()); }
};

template <typename Struct>
Event event(const std::string& name, uint8_t type, xcb_timestamp_t time, xcb_timestamp_t Struct::*field)
{
    Event made{name};
    Struct fields{};
    fields.response_type = type;
    fields.*field = time;
    std::memcpy(made.bytes.data(), &fields, sizeof fields);
    return made;
}

Event propertyChange(xcb_timestamp_t time)
{
    return event("a property's change", XCB_PROPERTY_NOTIFY, time, &xcb_property_notify_event_t::time);
}

Event sentByAProgram(Event made)
{
    made.bytes[0] |= 0x80;
    made.name += ", sent by another program";
    return made;
}

Event ofExtension(const std::string& name, uint8_t opcode, xcb_timestamp_t time)
{
    Event made{name};
    xcb_input_motion_event_t fields{};
    fields.response_type = XCB_GE_GENERIC;
    fields.extension = opcode;
    fields.event_type = XCB_INPUT_MOTION;
    fields.time = time;
    std::memcpy(made.bytes.data(), &fields, 32);
    return made;
}

struct Stamped {
    Event made;
    bool taken;
};

std::ostream& operator<<(std::ostream& out, const Stamped& stamped) { return out << stamped.made.name; }

constexpr xcb_timestamp_t at = 700000;

class ServerTimeBoundEvents : public ::testing::TestWithParam<Stamped> {};

} // namespace

// What sets the bound: a time the server put in an event of its own; never
// one another program chose, in an event it sent or in its request for a
// selection (a time ahead of the server's there is what the bound guards
// against).
TEST_P(ServerTimeBoundEvents, AnEventSetsTheBoundOnlyWhenTheServerStampedItsTime)
{
    ManualClock clock;
    ServerTimeBound bound(clock, {inputOpcode, fixesFirstEvent});
    bound.read(GetParam().made.generic());
    if (GetParam().taken) {
        EXPECT_EQ(bound.now(), at);
        EXPECT_TRUE(bound.reached(at));
        EXPECT_FALSE(bound.reached(at + 1));
    } else {
        EXPECT_EQ(bound.now(), std::nullopt);
        EXPECT_FALSE(bound.reached(at)) << "nothing is known of the server's time";
        EXPECT_FALSE(bound.reached(1)) << "nothing is known of the server's time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ServerTimeBoundEvents,
    ::testing::Values(
        Stamped{propertyChange(at), true},
        Stamped{event("a button's press", XCB_BUTTON_PRESS, at, &xcb_button_press_event_t::time), true},
        Stamped{event("a key's release", XCB_KEY_RELEASE, at, &xcb_key_release_event_t::time), true},
        Stamped{event("the pointer's move", XCB_MOTION_NOTIFY, at, &xcb_motion_notify_event_t::time), true},
        Stamped{event("the pointer's leaving", XCB_LEAVE_NOTIFY, at, &xcb_leave_notify_event_t::time), true},
        Stamped{event("a selection's loss", XCB_SELECTION_CLEAR, at, &xcb_selection_clear_event_t::time), true},
        Stamped{ofExtension("XInput's move", inputOpcode, at), true},
        Stamped{ofExtension("another extension's event", inputOpcode + 1, at), false},
        Stamped{event("XFixes' news of a selection's owner", fixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY, at,
                      &xcb_xfixes_selection_notify_event_t::timestamp),
                true},

        Stamped{sentByAProgram(propertyChange(at)), false},
        Stamped{sentByAProgram(event("a button's press", XCB_BUTTON_PRESS, at, &xcb_button_press_event_t::time)),
                false},
        Stamped{event("a program's request for a selection", XCB_SELECTION_REQUEST, at,
                      &xcb_selection_request_event_t::time),
                false},
        Stamped{event("the server's answer that a selection has no owner", XCB_SELECTION_NOTIFY, at,
                      &xcb_selection_notify_event_t::time),
                false}),
    [](const ::testing::TestParamInfo<Stamped>& info) { return "case" + std::to_string(info.index); });

namespace {

// A stamp read, the steady clock moved on, maybe another stamp read: the bound.
struct Course {
    const char* name;
    xcb_timestamp_t first;
    double seconds;
    std::optional<xcb_timestamp_t> then;
    xcb_timestamp_t bound;
};

std::ostream& operator<<(std::ostream& out, const Course& course) { return out << course.name; }

class ServerTimeBoundCourse : public ::testing::TestWithParam<Course> {};

} // namespace

TEST_P(ServerTimeBoundCourse, TheBoundIsTheLaterOfTheNewestStampAndTheOldOneMovedOn)
{
    const Course& course = GetParam();
    ManualClock clock;
    ServerTimeBound bound(clock);
    bound.read(propertyChange(course.first).generic());
    clock.advance(course.seconds);
    if (course.then)
        bound.read(propertyChange(*course.then).generic());
    EXPECT_EQ(bound.now(), course.bound);
    EXPECT_TRUE(bound.reached(course.bound));
    EXPECT_TRUE(bound.reached(course.bound - 1000));
    EXPECT_TRUE(bound.reached(course.first)) << "the stamp read is behind the bound";
    EXPECT_FALSE(bound.reached(course.bound + 1));
    EXPECT_FALSE(bound.reached(course.bound + 600000)) << "a time ten minutes ahead";
}

INSTANTIATE_TEST_SUITE_P(
    Courses, ServerTimeBoundCourse,
    ::testing::Values(Course{"stays at the stamp while the clock stands", 5000, 0.0, {}, 5000},
                      Course{"moves on with the steady clock, less a millisecond", 5000, 0.5, {}, 5499},
                      Course{"gives a thousandth of what it moves on too", 5000, 10.0, {}, 14989},
                      Course{"keeps its own against an older stamp", 5000, 1.0, 5500, 5998},
                      Course{"takes a later stamp", 5000, 1.0, 7000, 7000},
                      Course{"wraps around past 2^32 ms", 0xffffff00, 1.0, {}, 0xffffff00 + 998},
                      Course{"takes a later stamp past the wrap", 0xfffffff0, 0.25, 0x300, 0x300},
                      Course{"keeps its own against an older stamp past the wrap", 0xfffffff0, 1.0, 0xfffffffe,
                             0xfffffff0 + 998}),
    [](const ::testing::TestParamInfo<Course>& info) { return "case" + std::to_string(info.index); });
