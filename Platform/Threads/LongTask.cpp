#include "Platform/Threads/LongTask.h"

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
    pool()->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace Platform
