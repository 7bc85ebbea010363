#include "Platform/Threads/EndOfRun.h"

#include "Platform/Threads/LongTask.h"
#include "Platform/Threads/PromptTask.h"

#include <QDeadlineTimer>

namespace Platform {
namespace {

int left(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

void EndOfRun::close()
{
    LongTask::workPool().close();
    PromptTask::workPool().close();
}

bool EndOfRun::settle(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    bool ended = LongTask::pool()->waitForDone(left(deadline));
    ended = PromptTask::pool()->waitForDone(left(deadline)) && ended;
    ended = QThreadPool::globalInstance()->waitForDone(left(deadline)) && ended;
    return ended;
}

} // namespace Platform
