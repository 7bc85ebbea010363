#include "Photrel/Batch/RunQueue.h"

#include <QMutexLocker>

namespace Photrel {

RunQueue::RunQueue(QList<Job> jobs) : m_jobs(jobs.begin(), jobs.end()) {}

std::optional<RunQueue::Job> RunQueue::next()
{
    const QMutexLocker locker(&m_lock);
    if (m_stopped || m_jobs.empty())
        return std::nullopt;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return job;
}

QList<QUuid> RunQueue::stop()
{
    const QMutexLocker locker(&m_lock);
    QList<QUuid> ids;
    if (m_stopped)
        return ids;
    m_stopped = true;
    ids.reserve(qsizetype(m_jobs.size()));
    for (const Job& job : m_jobs)
        ids.append(job.id);
    m_jobs.clear();
    return ids;
}

} // namespace Photrel
