#pragma once

// Runs a step on a thread of its own and waits for it a bounded while, so a
// step that hangs fails its test instead of stopping the whole run. The
// thread first gives up its power to override file permissions, so a folder
// made read-only stays read-only for it even when the tests run as root.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

// Drops the calling thread's effective capabilities (capabilities are kept
// per thread, so the rest of the test program keeps its own).
inline void dropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    data[0].effective = 0;
    data[1].effective = 0;
    ::syscall(SYS_capset, &header, data);
}

// For a scope: the calling thread without its power to override file
// permissions, given back at the end.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        m_saved = ::syscall(SYS_capget, &m_header, m_data) == 0;
        dropPermissionOverride();
    }
    ~WithoutPermissionOverride()
    {
        if (m_saved)
            ::syscall(SYS_capset, &m_header, m_data);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_data[2]{};
    bool m_saved = false;
};

// Whether the step ended within the bound. A step that does not end is left
// running on its own thread; the test fails and the run goes on.
inline bool endsWithin(std::chrono::seconds bound, std::function<void()> step)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([done, step = std::move(step)] {
        dropPermissionOverride();
        step();
        done->set_value();
    }).detach();
    return ended.wait_for(bound) == std::future_status::ready;
}

} // namespace TestSupport
