#include "Platform/Threads/EndOfRun.h"

#include "Platform/Threads/WorkPool.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Platform {

void EndOfRun::begin(int status)
{
    close();
    static std::once_flag once;
    std::call_once(once, [status] {
        // Nothing waits for this thread: it ends with the process, at the
        // latest by ending it.
        std::thread([status] {
            std::this_thread::sleep_for(quitBound);
            std::fflush(nullptr);
            std::quick_exit(status);
        }).detach();
    });
}

void EndOfRun::close() { WorkPool::closeTheRun(); }

} // namespace Platform
