#pragma once

#include <QtGlobal>

#include <functional>
#include <sys/inotify.h>

namespace Platform {

// The kernel's news of watched folders (an inotify instance), read on the
// event loop a part of a frame at a time: a program writing files as fast
// as it can keeps the kernel's queue full for as long as it writes, and
// each event is taken in one at a time, so reading until the queue is
// empty could hold the event loop for as long as the program writes.
struct InotifyEvents {
    // How long one turn of the event loop reads: a quarter of a frame at 60 Hz.
    static constexpr qint64 turnNanoseconds = 4'000'000;

    // Reads the events waiting on the non-blocking instance for at most the
    // time given, handing each to `each`: true when more may wait (to be read
    // on a later turn), false once the queue was found empty. A few hundred
    // events fit one read, all handed over however long they take.
    static bool readFor(int descriptor, qint64 nanoseconds, const std::function<void(const inotify_event&)>& each);
};

} // namespace Platform
