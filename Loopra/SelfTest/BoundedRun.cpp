#include "Loopra/SelfTest/BoundedRun.h"

#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/SelfTest.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace Loopra::SelfTest {

bool BoundedRun::within(std::chrono::milliseconds limit, CheckRecorder& checks, const QString& name,
                        const std::function<void()>& work)
{
    std::atomic_bool done = false;
    // A thread of its own, not the pool: the work may wait on pool threads.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        work();
        done.store(true);
    }));

    QEventLoop loop;
    QTimer slice;
    slice.setInterval(10);
    QObject::connect(&slice, &QTimer::timeout, &loop, [&] { loop.quit(); });
    slice.start();
    worker->start();

    QElapsedTimer clock;
    clock.start();
    bool late = false;
    while (!done.load()) {
        if (!late && clock.elapsed() >= limit.count()) {
            late = true;
            checks.abandon(name, QStringLiteral("took longer than ") + limitText(limit));
        }
        loop.exec();
    }
    worker->wait();
    return !late;
}

} // namespace Loopra::SelfTest
