#include "Loopra/Gif/FramePipeline.h"

#include "Platform/Threads/LongTask.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace Loopra {

namespace {

struct Handover {
    QMutex mutex;
    QWaitCondition changed;
    std::deque<std::pair<int, FrameReader::Frame>> frames;
    bool finished = false;
    bool stop = false;
    std::optional<VideoFailure> readFailure;
};

} // namespace

std::optional<VideoFailure> FramePipeline::read(FrameReader& reader, const QList<double>& times,
                                                const FrameReader::Each& each, const std::atomic_bool* cancel,
                                                int depth)
{
    auto handover = std::make_shared<Handover>();
    auto produce = [handover, &reader, times, cancel, depth] {
        const auto failure = reader.read(
            times,
            [&](int index, FrameReader::Frame frame) -> std::optional<VideoFailure> {
                QMutexLocker locker(&handover->mutex);
                while (qsizetype(handover->frames.size()) >= depth && !handover->stop)
                    handover->changed.wait(&handover->mutex);
                if (handover->stop)
                    return VideoFailure::cancelled();
                handover->frames.emplace_back(index, std::move(frame));
                handover->changed.wakeAll();
                return std::nullopt;
            },
            cancel);
        QMutexLocker locker(&handover->mutex);
        handover->readFailure = failure;
        handover->finished = true;
        handover->changed.wakeAll();
    };
    // Decoding lasts as long as the export it feeds: long work, on a thread
    // that starts now or not at all (on one processor the export holds the
    // only one), since waiting for a busy pool could wait for ever.
    if (!Platform::LongTask::pool()->tryStart(produce))
        return reader.read(times, each, cancel);

    std::optional<VideoFailure> failure;
    QMutexLocker locker(&handover->mutex);
    for (;;) {
        while (handover->frames.empty() && !handover->finished)
            handover->changed.wait(&handover->mutex);
        if (handover->frames.empty())
            break;
        auto [index, frame] = std::move(handover->frames.front());
        handover->frames.pop_front();
        handover->changed.wakeAll();
        locker.unlock();
        failure = each(index, std::move(frame));
        locker.relock();
        if (failure) {
            handover->stop = true;
            handover->changed.wakeAll();
            break;
        }
    }
    // The reader belongs to the caller: never leave while it is still in use.
    while (!handover->finished)
        handover->changed.wait(&handover->mutex);
    return failure ? failure : handover->readFailure;
}

} // namespace Loopra
