#include "Platform/Threads/SideBySide.h"

#include "Platform/Threads/SideTask.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace Platform {

void SideBySide::forEach(qsizetype count, const std::function<void(qsizetype)>& work)
{
    std::atomic<qsizetype> next = 0;
    const auto takeItems = [&] {
        for (qsizetype item = next++; item < count; item = next++) {
            try {
                work(item);
            } catch (...) {
                // The whole has failed: no item is begun after this one.
                next = count;
                throw;
            }
        }
    };
    // A helper no thread was free for finds nothing left when it is taken.
    std::vector<SideTask<void>> helpers;
    const qsizetype wanted = std::min<qsizetype>(count, QThreadPool::globalInstance()->maxThreadCount()) - 1;
    for (qsizetype h = 0; h < wanted; ++h)
        helpers.push_back(SideTask<void>::start(takeItems));

    // Every helper is taken before any failure leaves: they use this frame.
    std::exception_ptr failure;
    const auto keepFailure = [&](const auto& step) {
        try {
            step();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    keepFailure(takeItems);
    for (SideTask<void>& helper : helpers)
        keepFailure([&] { helper.take(); });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Platform
