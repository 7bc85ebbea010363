#include "Platform/Threads/WorkPool.h"

#include <QCoreApplication>

#include <mutex>

namespace Platform {
namespace {

std::mutex runPoolsMutex;
QList<WorkPool*> runPools;
bool runClosed = false;

// Work still running when the application ends uses what the application
// holds: it ends first.
void waitAtTheEnd()
{
    for (WorkPool* pool : WorkPool::ofTheRun())
        pool->pool()->waitForDone();
}

} // namespace

WorkPool& WorkPool::forTheRun(const char* name, int threads)
{
    auto* made = new WorkPool(name, threads);
    const std::lock_guard lock(runPoolsMutex);
    if (runPools.isEmpty())
        qAddPostRoutine(waitAtTheEnd);
    runPools.append(made);
    // One first asked for once the run is ending is closed as it is made.
    if (runClosed)
        made->close();
    return *made;
}

void WorkPool::closeTheRun()
{
    const std::lock_guard lock(runPoolsMutex);
    runClosed = true;
    for (WorkPool* pool : std::as_const(runPools))
        pool->close();
}

QList<WorkPool*> WorkPool::ofTheRun()
{
    const std::lock_guard lock(runPoolsMutex);
    return runPools;
}

} // namespace Platform
