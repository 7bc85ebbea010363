#pragma once

#include <QString>

#include <archive.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct archive_entry;

namespace Platform {

// The disk side of unpacking on a thread of its own: entry headers, pieces of
// data and entry ends are done in the order handed over while the caller
// inflates the next piece, so two cores share the work. At most a few pieces
// wait at a time. The first failure stops the disk work and is kept; the
// caller learns of it at its next hand-over, or from settle().
class DiskPipe {
public:
    // `options` are libarchive's ARCHIVE_EXTRACT_… flags for the disk writer.
    explicit DiskPipe(int options);
    // What was handed over is done (an unfinished entry is ended by the
    // writer's own close) before the writer goes.
    ~DiskPipe();
    DiskPipe(const DiskPipe&) = delete;
    DiskPipe& operator=(const DiskPipe&) = delete;

    // Each is false once a failure is known; settle() then gives its words.
    bool header(struct archive_entry* entry);
    bool data(const void* block, size_t size, la_int64_t offset);
    bool data(std::vector<char>&& bytes, la_int64_t offset);
    bool finishEntry();

    // A buffer the writer is done with, to fill again (empty when none waits).
    std::vector<char> spareBuffer();

    // Waits until everything handed over is done: the first failure's words,
    // or nothing.
    QString settle();
    // Settles, then closes the writer, which sets the folders' times last.
    QString close();

private:
    struct Step {
        enum Kind { header, data, finish } kind = finish;
        struct archive_entry* entry = nullptr;
        std::vector<char> bytes;
        la_int64_t offset = 0;
    };
    struct Writer {
        struct archive* a = archive_write_disk_new();
        ~Writer() { archive_write_free(a); }
    };
    static constexpr size_t kWaitingBytes = 2 << 20;
    static constexpr size_t kSpareBuffers = 4;

    bool hand(Step step);
    void run();
    // One step; its failure in words.
    QString perform(const Step& step);

    Writer m_disk;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_steps;
    std::vector<std::vector<char>> m_spare;
    size_t m_waitingBytes = 0;
    bool m_busy = false;
    bool m_ending = false;
    QString m_failure;
    std::thread m_thread;
};

} // namespace Platform
