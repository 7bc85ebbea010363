#include "ClipModelSupport.h"
#include "Platform/Threads/LongTask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace Loopra;

void ClipModelFixture::TearDown()
{
    if (model)
        model->shutdown();
    model.reset();
    // Work still running posts to the scheduler: let it end first.
    Platform::LongTask::waitForAll();
    scheduler.flush();
}

ClipModel& ClipModelFixture::makeModel(bool persist, ClipModel::Exporter exporter)
{
    auto manual = std::make_unique<Platform::ManualMediaPlayer>();
    player = manual.get();
    ClipModel::Services services;
    services.player = std::move(manual);
    services.scheduler = &scheduler;
    const std::shared_ptr<EstimateLog> log = estimates;
    services.estimator = [log](const ClipModel::Work& work, const std::atomic_bool*) -> VideoResult<qint64> {
        std::shared_ptr<QSemaphore> hold;
        {
            QMutexLocker locked(&log->lock);
            log->selections.append(work.selection);
            log->formats.append(work.format);
            hold = log->hold;
        }
        if (hold)
            hold->acquire();
        QMutexLocker locked(&log->lock);
        if (log->fail)
            return ClipError::noFrames();
        return log->bytes;
    };
    services.exporter = std::move(exporter);
    model = std::make_unique<ClipModel>(store, persist, std::move(services));
    return *model;
}

Clip ClipModelFixture::clipOf(double width, double height, double seconds, double fps, bool sound, const QString& name)
{
    Clip clip;
    clip.url = QUrl::fromLocalFile(QStringLiteral("/nonexistent/") + name);
    clip.duration = seconds;
    clip.naturalSize = QSizeF(width, height);
    clip.orientedSize = QSizeF(width, height);
    clip.frameRate = fps;
    clip.frameDuration = 1.0 / fps;
    clip.hasAudio = sound;
    return clip;
}

// Work on the pool posts its results to the manual scheduler, which wakes no
// event loop: the condition is looked at again after each short rest. The
// wait ends on the state; the bound only turns a hang into a failure.
bool ClipModelFixture::waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer bound(120'000);
    while (!condition()) {
        if (bound.hasExpired()) {
            ADD_FAILURE() << "the condition never held";
            return false;
        }
        scheduler.flush();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}
