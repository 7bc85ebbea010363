#pragma once

#include "Kadrel/Model/WorkQueue.h"

#include <QThreadPool>

namespace Kadrel {

// A serial queue on a thread of its own; waits for its jobs when destroyed.
class ThreadQueue : public WorkQueue {
public:
    explicit ThreadQueue(const QString& name);
    ~ThreadQueue() override;
    void submit(std::function<void()> job) override;

private:
    QThreadPool m_pool;
};

} // namespace Kadrel
