#include "Platform/Threads/LongTask.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace Platform {

namespace {

// Work still running when the application ends uses what the application
// holds: it ends first, as the shared pool's does.
void waitAtTheEnd()
{
    LongTask::pool()->waitForDone();
}

} // namespace

QThreadPool* LongTask::pool()
{
    // Never deleted: it outlives every static of the program that its work
    // might touch, and the application's end has already waited for it.
    static QThreadPool* const made = [] {
        auto* pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("long work"));
        pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        qAddPostRoutine(waitAtTheEnd);
        return pool;
    }();
    return made;
}

void LongTask::waitForAll()
{
    pool()->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace Platform
