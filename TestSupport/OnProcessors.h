#pragma once

#include <pthread.h>
#include <sched.h>

#include <thread>
#include <utility>

namespace TestSupport {

// Runs work on a thread of its own allowed only the first `count` processors
// of this process's (every one of them when count is 0), and waits for it.
// Encoders and pools size themselves by what the thread that starts them may
// use, so this shows what a machine of that many processors would do.
template <typename Work>
void onProcessors(int count, Work&& work)
{
    std::thread running([count, &work] {
        if (count > 0) {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            sched_getaffinity(0, sizeof allowed, &allowed);
            cpu_set_t some;
            CPU_ZERO(&some);
            for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &some);
                    ++taken;
                }
            }
            pthread_setaffinity_np(pthread_self(), sizeof some, &some);
        }
        std::forward<Work>(work)();
    });
    running.join();
}

} // namespace TestSupport
