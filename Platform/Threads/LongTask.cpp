#include "Platform/Threads/LongTask.h"

#include "Platform/Threads/PromptTask.h"

#include <QThread>

#include <algorithm>
#include <iterator>

namespace Platform {

WorkPool& LongTask::workPool()
{
    static WorkPool& made = WorkPool::forTheRun("long work", std::max(1, QThread::idealThreadCount()));
    return made;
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
