#pragma once

// Runs a step in a child process of its own, so a test can give it limits
// that must not touch the rest of the run: a largest file size (writes past
// it fail with EFBIG, which stands in for a full disk), or a signal sent while
// it works. The step answers with text that the parent gets back.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <dirent.h>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

struct ChildOutcome {
    bool exited = false;    // ended by itself (not killed, not timed out)
    int status = -1;        // its exit status, when it exited
    int signal = 0;         // the signal that ended it, when one did
    std::string answer;     // what the step answered
};

struct ChildLimits {
    std::optional<rlim_t> fileSize;  // bytes any one file may reach
    // Whether a write past fileSize kills the child (SIGXFSZ) instead of failing.
    bool killedAtLimit = false;
};

// How many threads this process has now; 0 when /proc cannot say.
inline int threadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.';
    ::closedir(tasks);
    return count;
}

// Waits (at most 5 s) until no thread is on its way out. A thread that a
// test has just joined through Qt (a pool's waitForDone, QThread::wait) may
// still be ending: its last step hands its cached memory back to the
// allocator under the allocator's lock, and a child forked at that moment
// inherits the lock held by a thread it does not have. AddressSanitizer's
// allocator is not made safe for that at fork: under it the child hung in
// its first allocation, once in three runs at load 12. A count that holds
// for half a second is taken as settled.
inline void letEndingThreadsGo()
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int last = threadCount();
    auto steadySince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        const int now = threadCount();
        if (now != last) {
            last = now;
            steadySince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - steadySince >= 500ms) {
            return;
        }
    }
}

// Runs step in a forked child and waits for it at most bound (a child that
// takes longer is killed and counts as not exited).
inline ChildOutcome runInChild(std::function<std::string()> step, ChildLimits limits = {},
                               std::chrono::seconds bound = std::chrono::seconds(30))
{
    ChildOutcome outcome;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return outcome;
    letEndingThreadsGo();
    const pid_t child = ::fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        ::close(pipe[0]);
        const struct rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, limits.killedAtLimit ? SIG_DFL : SIG_IGN);
        if (limits.fileSize) {
            const struct rlimit limit {*limits.fileSize, *limits.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string answer = step();
        const char* bytes = answer.data();
        size_t left = answer.size();
        while (left > 0) {
            const ssize_t written = ::write(pipe[1], bytes, left);
            if (written <= 0)
                break;
            bytes += written;
            left -= static_cast<size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        struct pollfd wait {pipe[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t read = ::read(pipe[0], buffer, sizeof buffer);
        if (read <= 0)
            break;
        outcome.answer.append(buffer, static_cast<size_t>(read));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

} // namespace TestSupport
