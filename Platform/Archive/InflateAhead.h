#pragma once

#include <QByteArray>

#include <archive.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct archive_entry;

namespace Platform {

// A second reader of a zip that inflates every other entry (the odd ones,
// counting from 0) on a thread of its own, ahead of the caller's reader, so
// unpacking inflates on two cores.
//
// It only supplies bytes. The caller reads every header itself and decides
// everything about it (its place, its limits, whether to unpack it at all);
// it takes an odd entry's bytes from here only when this reader saw the same
// entry there (name, type and size), and otherwise reads that entry and every
// later one itself. At most a few megabytes wait here at a time.
class InflateAhead {
public:
    struct Piece {
        enum Kind { data, end, failed } kind = failed;
        std::vector<char> bytes;
        la_int64_t offset = 0;
        int error = 0;  // for failed: libarchive's error number
    };

    // Gives a buffer to fill again, or an empty one; called on the reading
    // thread.
    using Spare = std::function<std::vector<char>()>;

    // Opens a reader of its own on the zip at path; a path that is not a
    // plain file (a pipe has one reader) leaves every entry to the caller.
    InflateAhead(const QByteArray& path, Spare spare);
    ~InflateAhead();
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    static bool isAhead(qint64 index) { return index % 2 == 1; }

    // Whether the entry at index (an odd one, a plain file) was read here as
    // the same entry, whose pieces next() then gives. What was made for
    // earlier entries is dropped. False ends the reading ahead for good.
    bool begin(qint64 index, struct archive_entry* entry);
    // The begun entry's next piece, waited for: data until end, or failed.
    Piece next();

private:
    struct Identity {
        std::string name;
        la_int64_t size = 0;
        bool sizeSet = false;
        mode_t type = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Item {
        enum Kind { header, data, end, failed, finished } kind = finished;
        qint64 index = -1;
        Identity identity;
        std::vector<char> bytes;
        la_int64_t offset = 0;
        int error = 0;
    };
    static constexpr size_t kWaitingBytes = 1 << 20;
    // An entry's header, pieces and end are handed over together, or in
    // parts of this size for a large one, not one by one: the caller then
    // wakes once for a small entry instead of three times. The bench's 1,012
    // members on every core (perf stat, 3 runs): 1,770 to 2,100 futex calls
    // for the whole unzip before, 1,420 to 1,910 with this; processor time
    // the same within the noise (0.35 to 0.55 s, 6 runs, load 25).
    static constexpr size_t kHandOverBytes = 256 << 10;

    static Identity identityOf(struct archive_entry* entry);
    void run(const QByteArray& path);
    // Hands over what was gathered, waiting for room first; false when the
    // caller has stopped the reading.
    bool push(std::vector<Item>& gathered);
    void stop();

    Spare m_spare;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    size_t m_waitingBytes = 0;
    bool m_stopping = false;
    bool m_active = false;
    std::thread m_thread;
};

} // namespace Platform
