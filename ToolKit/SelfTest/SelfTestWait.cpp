#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace ToolKit {

void SelfTestWait::run(std::function<void()> operation)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);

    // A thread of its own, not the pool: the operation may wait on work that
    // itself needs a pool thread.
    QThread* worker = QThread::create([operation = std::move(operation), done] {
        operation();
        done->store(true);
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();

    // The finished signal ends the wait at once; the slice timer is only a
    // safety net should it be missed.
    QTimer slice;
    slice.setInterval(20);
    QObject::connect(&slice, &QTimer::timeout, &loop, [&] {
        if (done->load())
            loop.quit();
    });
    slice.start();
    while (!done->load())
        loop.exec();
    worker->wait();
    delete worker;
}

bool SelfTestWait::within(std::chrono::milliseconds limit, std::function<void()> operation,
                          const Platform::Clock& clock)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The limit counts from before the operation starts: one that moves a
    // test's clock on at once must find the time already taken.
    const double start = clock.seconds();
    // A detached thread rather than a QThread: one that outlives its limit must
    // not hold up the application's exit, nor be destroyed while it runs.
    std::thread([operation = std::move(operation), done] {
        operation();
        done->store(true);
    }).detach();

    QEventLoop loop;
    QTimer slice;
    slice.setInterval(10);
    QObject::connect(&slice, &QTimer::timeout, &loop, [&] {
        loop.quit();
    });
    slice.start();
    const double bound = std::chrono::duration<double>(limit).count();
    while (!done->load()) {
        if (clock.seconds() - start >= bound)
            return false;
        loop.exec();
    }
    return true;
}

} // namespace ToolKit
