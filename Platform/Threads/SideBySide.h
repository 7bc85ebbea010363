#pragma once

#include <QtGlobal>

#include <functional>

namespace Platform {

// Work in items that stand alone, done side by side by the calling thread and
// by threads of the shared pool that are free now, each taking the next item
// left until none is. The caller waits only for items a thread has begun, so
// long work (LongTask) or a task of the shared pool may use it however few
// threads the pool has free (on one processor, perhaps none but the caller's
// own, which then does every item).
class SideBySide {
public:
    // work(0) ... work(count - 1), each once, in no set order; returns when
    // all are done. After an item throws, no other is begun; the first
    // exception is thrown again here once every item begun has ended.
    static void forEach(qsizetype count, const std::function<void(qsizetype)>& work);
};

} // namespace Platform
