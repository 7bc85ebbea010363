#include "Platform/Archive/DiskPipe.h"

#include "Platform/Archive/ArchiveReason.h"

namespace Platform {
namespace {

const QString kUnwritable = QStringLiteral("The zip's contents couldn't be written.");

QString unwritable(int error) { return error == 0 ? QString() : ArchiveReason::ofError(error, kUnwritable); }

} // namespace

DiskPipe::DiskPipe(const QByteArray& folder, bool ownThread)
    : m_disk(folder),
      m_ownThread(ownThread)
{
    m_failure = unwritable(m_disk.openError());
    if (m_ownThread)
        m_thread = std::thread([this] { run(); });
}

DiskPipe::~DiskPipe()
{
    if (!m_ownThread)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_work.notify_one();
    m_thread.join();
}

bool DiskPipe::header(Entry entry) { return hand({Step::header, std::move(entry), {}, 0}); }

bool DiskPipe::data(const void* block, size_t size, qint64 offset)
{
    if (!m_ownThread) {
        // The piece goes to the disk from where it lies.
        if (m_failure.isEmpty())
            m_failure = write(block, size, offset);
        return m_failure.isEmpty();
    }
    std::vector<char> bytes = spareBuffer();
    bytes.assign(static_cast<const char*>(block), static_cast<const char*>(block) + size);
    return hand({Step::data, {}, std::move(bytes), offset});
}

bool DiskPipe::data(std::vector<char>&& bytes, qint64 offset) { return hand({Step::data, {}, std::move(bytes), offset}); }

bool DiskPipe::finishEntry() { return hand({Step::finish, {}, {}, 0}); }

std::vector<char> DiskPipe::spareBuffer()
{
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return {};
    std::vector<char> bytes = std::move(m_spare.back());
    m_spare.pop_back();
    return bytes;
}

QString DiskPipe::settle()
{
    std::unique_lock lock(m_mutex);
    if (!m_ownThread)
        return m_failure;
    m_settling = true;
    if (m_writerAsleep && !m_steps.empty())
        m_work.notify_one();
    m_callerWaiting = true;
    m_room.wait(lock, [this] { return m_steps.empty() && !m_busy; });
    m_callerWaiting = false;
    m_settling = false;
    return m_failure;
}

bool DiskPipe::worthWaking() const
{
    return !m_steps.empty() && (m_settling || m_waitingBytes >= kWakeBytes || m_steps.size() >= kWakeSteps);
}

QString DiskPipe::close()
{
    if (QString failure = settle(); !failure.isEmpty())
        return failure;
    return unwritable(m_disk.close());
}

bool DiskPipe::hand(Step step)
{
    if (!m_ownThread) {
        if (m_failure.isEmpty())
            m_failure = perform(step);
        if (step.kind == Step::data && m_spare.size() < kSpareBuffers)
            m_spare.push_back(std::move(step.bytes));
        return m_failure.isEmpty();
    }
    std::unique_lock lock(m_mutex);
    if (m_waitingBytes >= kWaitingBytes && m_failure.isEmpty()) {
        m_callerWaiting = true;
        m_room.wait(lock, [this] { return m_waitingBytes < kWaitingBytes || !m_failure.isEmpty(); });
        m_callerWaiting = false;
    }
    if (!m_failure.isEmpty())
        return false;
    m_waitingBytes += step.bytes.size();
    m_steps.push_back(std::move(step));
    const bool wake = m_writerAsleep && worthWaking();
    lock.unlock();
    if (wake)
        m_work.notify_one();
    return true;
}

void DiskPipe::run()
{
    bool stopped = false;
    std::deque<Step> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_writerAsleep = true;
            m_work.wait(lock, [this] { return worthWaking() || m_ending; });
            m_writerAsleep = false;
            if (m_steps.empty())
                return;
            batch.swap(m_steps);
            m_busy = true;
        }
        for (Step& step : batch) {
            QString failure;
            if (!stopped)
                failure = perform(step);
            stopped = stopped || !failure.isEmpty();
            bool wake = false;
            {
                const std::lock_guard lock(m_mutex);
                m_waitingBytes -= step.bytes.size();
                if (step.kind == Step::data && m_spare.size() < kSpareBuffers)
                    m_spare.push_back(std::move(step.bytes));
                if (m_failure.isEmpty())
                    m_failure = failure;
                m_busy = &step != &batch.back();
                wake = m_callerWaiting;
            }
            if (wake)
                m_room.notify_one();
        }
        batch.clear();
    }
}

QString DiskPipe::write(const void* bytes, size_t size, qint64 offset)
{
    const int error = m_disk.write(bytes, size, offset);
    if (error == 0)
        return {};
    // A writer that stops here ends its file.
    m_disk.finishFile();
    return unwritable(error);
}

QString DiskPipe::perform(const Step& step)
{
    switch (step.kind) {
    case Step::header: {
        const Entry& entry = step.entry;
        switch (entry.kind) {
        case Entry::folder:
            return unwritable(m_disk.makeFolder(entry.place, entry.mode, entry.times));
        case Entry::file:
            return unwritable(m_disk.beginFile(entry.place, entry.mode, entry.times));
        case Entry::link:
            return unwritable(m_disk.makeLink(entry.place, entry.linkTarget, entry.times));
        case Entry::hardLink:
            return unwritable(m_disk.makeHardLink(entry.place, entry.existing));
        }
        return {};
    }
    case Step::data:
        return write(step.bytes.data(), step.bytes.size(), step.offset);
    case Step::finish:
        return unwritable(m_disk.finishFile());
    }
    return {};
}

} // namespace Platform
