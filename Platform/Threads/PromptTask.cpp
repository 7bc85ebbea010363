#include "Platform/Threads/PromptTask.h"

#include <QThread>

#include <algorithm>

namespace Platform {

WorkPool& PromptTask::workPool()
{
    static WorkPool& made = WorkPool::forTheRun("prompt work", std::max(2, QThread::idealThreadCount()));
    return made;
}

} // namespace Platform
