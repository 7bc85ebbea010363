#pragma once

#include "Platform/Archive/FolderWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

// The disk side of unpacking into one folder (through a FolderWriter). With
// a thread of its own, entries, pieces of data and entry ends are done in
// the order handed over while the caller inflates the next piece, so two
// cores share the work, and at most a few pieces wait at a time; without
// one, each is done at once on the caller's thread, and a piece goes to the
// disk from where it lies. The first failure stops the disk work and is
// kept; the caller learns of it at its next hand-over, or from settle().
class DiskPipe {
public:
    struct Entry {
        enum Kind { folder, file, link, hardLink } kind = file;
        QStringList place;     // below the folder
        mode_t mode = 0;       // permission bits
        FolderWriter::Times times;
        QByteArray linkTarget;  // link: what it points to
        QStringList existing;   // hardLink: the file it names again
    };

    // `folder` must exist; a failure to open it is the first failure.
    DiskPipe(const QByteArray& folder, bool ownThread);
    // What was handed over is done (an unfinished file is closed as it is)
    // before the writer goes.
    ~DiskPipe();
    DiskPipe(const DiskPipe&) = delete;
    DiskPipe& operator=(const DiskPipe&) = delete;

    // Each is false once a failure is known; settle() then gives its words.
    bool header(Entry entry);
    bool data(const void* block, size_t size, qint64 offset);
    bool data(std::vector<char>&& bytes, qint64 offset);
    bool finishEntry();

    // A buffer the writer is done with, to fill again (empty when none waits).
    std::vector<char> spareBuffer();

    // Waits until everything handed over is done: the first failure's words,
    // or nothing.
    QString settle();
    // Settles, then closes the writer, which sets the folders' times last.
    QString close();

    // Every entry the writer made, as it stood once made: whole once
    // closed (FolderWriter::written).
    const WrittenTree& written() const { return m_disk.written(); }

private:
    struct Step {
        enum Kind { header, data, finish } kind = finish;
        Entry entry;
        std::vector<char> bytes;
        qint64 offset = 0;
    };
    static constexpr size_t kWaitingBytes = 2 << 20;
    static constexpr size_t kSpareBuffers = 4;
    // The writer is woken once this much waits (or at a settle), not for
    // every step: a member of a few kilobytes is three steps, and a wake-up
    // for each cost futex calls and a switch. The bench's 1,012 members on
    // every core (perf stat, 3 runs): 2,750 to 3,300 futex calls for the
    // whole unzip before, 1,770 to 2,100 with this.
    static constexpr size_t kWakeBytes = 512 << 10;
    static constexpr size_t kWakeSteps = 96;

    bool hand(Step step);
    void run();
    // Whether the writer, asleep, has enough to wake for; under the lock.
    bool worthWaking() const;
    // One step; its failure in words.
    QString perform(const Step& step);
    QString write(const void* bytes, size_t size, qint64 offset);

    FolderWriter m_disk;
    const bool m_ownThread;
    std::mutex m_mutex;
    std::condition_variable m_work;  // the writer waits here
    std::condition_variable m_room;  // the caller waits here
    std::deque<Step> m_steps;
    std::vector<std::vector<char>> m_spare;
    size_t m_waitingBytes = 0;
    bool m_busy = false;
    bool m_ending = false;
    bool m_settling = false;
    bool m_writerAsleep = false;
    bool m_callerWaiting = false;
    QString m_failure;
    std::thread m_thread;
};

} // namespace Platform
