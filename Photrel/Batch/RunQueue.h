#pragma once

#include <QList>
#include <QMutex>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <optional>

namespace Photrel {

// The pictures of one batch run that no worker has begun yet, shared by the
// run's workers and the model. A worker takes the next picture when it is
// free; stopping takes back every picture not yet begun at once, so a
// stopped run waits only for the pictures being written.
class RunQueue {
public:
    struct Job {
        QUuid id;
        QUrl url;
        std::optional<QUrl> lastOutput;
    };

    explicit RunQueue(QList<Job> jobs);

    // The next picture in the order they were queued; none once the queue
    // is empty or stopped. Any thread.
    std::optional<Job> next();
    // Stops the run: no picture is handed out from now on. The ids of the
    // pictures never begun, in queue order; empty when stopped before. Any
    // thread.
    QList<QUuid> stop();

private:
    mutable QMutex m_lock;
    std::deque<Job> m_jobs;
    bool m_stopped = false;
};

} // namespace Photrel
