#include "Loopra/SelfTest/BoundedRun.h"

#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/SelfTest.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace Loopra::SelfTest {

bool BoundedRun::within(std::chrono::milliseconds limit, CheckRecorder& checks, const QString& name,
                        const std::function<void()>& work, const Platform::Clock& clock)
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

    const double start = clock.seconds();
    const double bound = std::chrono::duration<double>(limit).count();
    bool late = false;
    while (!done.load()) {
        if (!late && clock.seconds() - start >= bound) {
            late = true;
            checks.abandon(name, QStringLiteral("took longer than ") + limitText(limit));
        }
        loop.exec();
    }
    worker->wait();
    return !late;
}

} // namespace Loopra::SelfTest
