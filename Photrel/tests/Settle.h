#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Turns the event loop until the condition holds, for at most a minute; the
// condition's last answer.
inline bool settleUntil(const std::function<bool()>& done, int boundMs = 60000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
