#pragma once

#include "Platform/Time/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>

namespace Loopra::SelfTest {

class CheckRecorder;

// The working folder's name starts so.
inline constexpr const char* folderPrefix = "Loopra-selftest-";

// A fresh working folder's path in the parent folder (not made yet).
QString workingFolder(const QString& parent);

// The video-to-GIF maker's self-test: makes a working folder in the parent
// folder, runs the check groups one after another, prints a line per check
// and the summary, removes the folder and answers whether every check
// passed. Runs on a worker thread while the main thread serves its event
// loop; each run counts its failures from zero.
bool run(const QString& parent = QDir::tempPath());
// The same in a given folder, recording into `checks`.
bool run(CheckRecorder& checks, const QString& folder);

// The run on a worker thread while the calling thread serves its event loop,
// given up at the limit: then "self-test ran to the end" fails with "took
// longer than …" and the summary follows at once; the run is cancelled,
// waited for (unheard), and only then is its folder removed.
// `body` stands in for the groups (none: run); the limit is counted on `clock`.
using RunBody = std::function<bool(CheckRecorder&, const QString&)>;
bool runWithin(const QString& parent, std::chrono::milliseconds limit, RunBody body = {},
               const Platform::Clock& clock = Platform::Clock::system());

// How a limit reads in a failure's detail: "10 minutes", "250 ms".
QString limitText(std::chrono::milliseconds limit);

// Runs the work on the main thread and hands back its result. Completes only
// while the main thread serves its event loop; never call it from there.
template <typename Work>
auto onMain(Work work) -> std::invoke_result_t<Work>
{
    using Result = std::invoke_result_t<Work>;
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            if constexpr (std::is_void_v<Result>) {
                work();
                promise.set_value();
            } else {
                promise.set_value(work());
            }
        },
        Qt::QueuedConnection);
    return result.get();
}

} // namespace Loopra::SelfTest
