#include "Kadrel/Model/ThreadQueue.h"

namespace Kadrel {

ThreadQueue::ThreadQueue(const QString& name)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(name);
}

ThreadQueue::~ThreadQueue() { m_pool.waitForDone(); }

void ThreadQueue::submit(std::function<void()> job) { m_pool.start(std::move(job)); }

} // namespace Kadrel
