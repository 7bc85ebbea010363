#include "Platform/Threads/LongTask.h"

#include "Platform/Threads/PromptTask.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace Platform {

WorkPool& LongTask::workPool()
{
    // Never deleted: it outlives every static of the program that its work
    // might touch.
    static WorkPool* const made = [] {
        auto* pool = new WorkPool("long work", std::max(1, QThread::idealThreadCount()));
        // Work still running when the application ends uses what the
        // application holds: it ends first, as the shared pool's does. An
        // orderly quit has waited for it already, within a bound (EndOfRun).
        qAddPostRoutine([] { LongTask::pool()->waitForDone(); });
        return pool;
    }();
    return *made;
}

void LongTask::waitForAll()
{
    // Each may start work on the others: until all three are found idle in a row.
    QThreadPool* const pools[] = {pool(), PromptTask::pool(), QThreadPool::globalInstance()};
    for (;;) {
        for (QThreadPool* each : pools)
            each->waitForDone();
        if (std::all_of(std::begin(pools), std::end(pools), [](QThreadPool* each) { return each->waitForDone(0); }))
            return;
    }
}

} // namespace Platform
