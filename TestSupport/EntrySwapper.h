#pragma once

// Another program at work on a folder while a test's job runs in it: swaps
// two entries of the disk (renameat2 with RENAME_EXCHANGE), a folder and a
// link say, over and over until it is stopped, or once each time the test
// asks (swapNow(), from a job's callback: a swap at a chosen step). It runs
// on a thread of the test, or in a child process as another user (one who
// may write into the folders holding the two); the child only makes system
// calls, so it is forked without exec. Its counts live in memory both share.
#include <QByteArray>

#include <atomic>
#include <optional>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace TestSupport {

class EntrySwapper {
public:
    enum class Pace {
        freely,     // one swap after another, as fast as the system takes them
        onRequest,  // one swap for each swapNow()
    };

    // Starts swapping `a` and `b`; as `user` (with the group of the same
    // number and no other) in a child, else on a thread.
    EntrySwapper(const QByteArray& a, const QByteArray& b, std::optional<uid_t> user = std::nullopt,
                 Pace pace = Pace::freely)
        : m_a(a)
        , m_b(b)
        , m_pace(pace)
    {
        void* shared = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        m_shared = new (shared) Shared;
        if (!user) {
            m_thread = std::thread([this] { swapUntilStopped(); });
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            // Only system calls from here: the test program's other threads
            // are not in this copy, and may have held locks.
            const long id = static_cast<long>(*user);
            if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, id, id, id) != 0
                || ::syscall(SYS_setresuid, id, id, id) != 0) {
                m_shared->refused.store(true);
                ::_exit(77);
            }
            swapUntilStopped();
            ::_exit(0);
        }
        m_child = child;
    }
    ~EntrySwapper() { stop(); }
    EntrySwapper(const EntrySwapper&) = delete;
    EntrySwapper& operator=(const EntrySwapper&) = delete;

    // Waits until it is at work (or could not become the user): the state a
    // test needs before it starts the job the swaps go on during.
    void waitUntilAtWork() const
    {
        while (m_shared && m_shared->tries.load() == 0 && !m_shared->refused.load() && alive())
            ::sched_yield();
    }
    // One swap, made before this returns.
    void swapNow()
    {
        if (!m_shared || m_pace != Pace::onRequest)
            return;
        const long asked = m_shared->asked.fetch_add(1) + 1;
        while (m_shared->done.load() < asked && !m_shared->refused.load() && alive())
            ::sched_yield();
    }
    // The child could not become the user.
    bool refused() const { return m_shared && m_shared->refused.load(); }
    // How many swaps it made (all of them, once stopped).
    long swaps() const { return m_shared ? m_shared->swaps.load() : m_swaps; }

    void stop()
    {
        if (!m_shared)
            return;
        m_shared->stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        m_swaps = m_shared->swaps.load();
        m_shared->~Shared();
        ::munmap(m_shared, sizeof(Shared));
        m_shared = nullptr;
    }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<bool> refused{false};
        std::atomic<long> tries{0};
        std::atomic<long> swaps{0};
        std::atomic<long> asked{0};
        std::atomic<long> done{0};
    };

    bool alive() const { return m_thread.joinable() || (m_child > 0 && ::waitpid(m_child, nullptr, WNOHANG) == 0); }

    void swapUntilStopped()
    {
        while (!m_shared->stop.load()) {
            m_shared->tries.fetch_add(1);
            const long asked = m_shared->asked.load();
            if (m_pace == Pace::onRequest && m_shared->done.load() == asked) {
                ::sched_yield();
                continue;
            }
            if (::syscall(SYS_renameat2, AT_FDCWD, m_a.constData(), AT_FDCWD, m_b.constData(), RENAME_EXCHANGE) == 0)
                m_shared->swaps.fetch_add(1);
            m_shared->done.store(asked);
        }
    }

    QByteArray m_a;
    QByteArray m_b;
    Pace m_pace;
    Shared* m_shared = nullptr;
    std::thread m_thread;
    pid_t m_child = -1;
    long m_swaps = 0;
};

} // namespace TestSupport
