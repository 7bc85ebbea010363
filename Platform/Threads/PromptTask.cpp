#include "Platform/Threads/PromptTask.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace Platform {

WorkPool& PromptTask::workPool()
{
    // Never deleted, as the pool of long work is not.
    static WorkPool* const made = [] {
        auto* pool = new WorkPool("prompt work", std::max(2, QThread::idealThreadCount()));
        // Work still running when the application ends uses what the
        // application holds: it ends first, as the shared pool's does. An
        // orderly quit has waited for it already, within a bound (EndOfRun).
        qAddPostRoutine([] { PromptTask::pool()->waitForDone(); });
        return pool;
    }();
    return *made;
}

} // namespace Platform
