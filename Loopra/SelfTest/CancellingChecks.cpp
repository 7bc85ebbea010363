/*
 * Starts a GIF and an MP4 export of the same clip, raises the cancel flag while each runs and
 * records how it ended. Both go through one helper, which takes the export as a callable and hands
 * it the flag's address. The folder must already hold "clip.mov"; when that cannot be loaded,
 * neither check is recorded.
 */
#include "Loopra/SelfTest/CancellingChecks.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Loopra::SelfTest {
namespace {

// Runs the export on a thread of its own, raises its cancel flag 30 ms after
// the start and answers whether it ended as cancelled and left no file.
template <typename Export>
bool cancelledCleanly(const QString& path, Export work)
{
    // Declared before the future and so destroyed after it: the flag outlives the thread that
    // reads it.
    std::atomic_bool cancel = false;
    auto running = std::async(std::launch::async, [&] { return work(&cancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    cancel = true;
    const auto outcome = running.get();
    // The clip must take longer than 30 ms to export. An export that has already finished has an
    // outcome, and the check fails.
    return !outcome && outcome.failure().isCancelled() && !QFile::exists(path);
}

} // namespace

std::optional<VideoFailure> checkCancelling(CheckRecorder& checks, const QString& folder)
{
    const QDir dir(folder);
    const auto clip = Clip::load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov"))));
    if (!clip)
        return clip.failure();
    const Selection whole{0, clip->duration, QRectF(0, 0, 1, 1)};

    const QString gifPath = dir.filePath(QStringLiteral("cancelled.gif"));
    checks.check(QStringLiteral("cancelling a GIF export stops it and leaves no file"),
                 cancelledCleanly(gifPath, [&](const std::atomic_bool* cancel) {
                     return GIFExport::exportGIF(*clip, whole, GIFSettings(), QUrl::fromLocalFile(gifPath), {}, cancel);
                 }));
    const QString mp4Path = dir.filePath(QStringLiteral("cancelled.mp4"));
    checks.check(QStringLiteral("cancelling an MP4 export stops it and leaves no file"),
                 cancelledCleanly(mp4Path, [&](const std::atomic_bool* cancel) {
                     return MP4Export::exportFile(*clip, whole, MP4Settings(), QUrl::fromLocalFile(mp4Path), {}, cancel);
                 }));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
