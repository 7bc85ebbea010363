#pragma once

#include "Platform/Threads/ReceiverLink.h"

#include <QObject>

#include <memory>
#include <thread>
#include <utility>

namespace Platform {

// Work on threads of their own that nobody ever waits for: a look at
// another program's files may block for as long as a share whose server
// stopped answering does (for ever), so it holds no thread of the shared
// pool that others wait for, and whoever started it goes without waiting
// for it. What the work ends with is handed to `done` on the thread this
// was made on, on a later turn of its event loop, while this lives; once it
// is gone, whatever comes is dropped. The work must own what it uses (copies,
// shared pointers): it may outlive everyone who asked for it.
class LooseThreads {
public:
    LooseThreads() : m_link(std::make_shared<ReceiverLink>()) { m_link->bind(&m_receiver); }
    // Nothing is handed over after this; what was posted goes with the receiver.
    ~LooseThreads() { m_link->cut(); }
    LooseThreads(const LooseThreads&) = delete;
    LooseThreads& operator=(const LooseThreads&) = delete;

    template <typename Work, typename Done>
    void start(Work work, Done done)
    {
        std::thread([link = m_link, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            link->post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
        }).detach();
    }

private:
    QObject m_receiver;
    std::shared_ptr<ReceiverLink> m_link;
};

} // namespace Platform
