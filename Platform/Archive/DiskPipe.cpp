#include "Platform/Archive/DiskPipe.h"

#include "Platform/Archive/ArchiveReason.h"
#include "Platform/Archive/Utf8Names.h"
#include "Platform/Files/PlainReason.h"

#include <archive_entry.h>

namespace Platform {
namespace {

const QString kUnwritable = QStringLiteral("The zip's contents couldn't be written.");

// A warning from the disk writer is mostly about details it could not keep
// (a time, a mode); one about space means bytes were lost, which is a failure.
bool failed(struct archive* disk, int status)
{
    return status < ARCHIVE_WARN || (status == ARCHIVE_WARN && PlainReason::isOutOfSpace(archive_errno(disk)));
}

QString unwritable(struct archive* disk) { return ArchiveReason::of(disk, kUnwritable); }

} // namespace

DiskPipe::DiskPipe(int options)
{
    archive_write_disk_set_options(m_disk.a, options);
    m_thread = std::thread([this] { run(); });
}

DiskPipe::~DiskPipe()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool DiskPipe::header(struct archive_entry* entry) { return hand({Step::header, archive_entry_clone(entry), {}, 0}); }

bool DiskPipe::data(const void* block, size_t size, la_int64_t offset)
{
    std::vector<char> bytes = spareBuffer();
    bytes.assign(static_cast<const char*>(block), static_cast<const char*>(block) + size);
    return hand({Step::data, nullptr, std::move(bytes), offset});
}

bool DiskPipe::data(std::vector<char>&& bytes, la_int64_t offset) { return hand({Step::data, nullptr, std::move(bytes), offset}); }

bool DiskPipe::finishEntry() { return hand({Step::finish, nullptr, {}, 0}); }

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
    m_changed.wait(lock, [this] { return m_steps.empty() && !m_busy; });
    return m_failure;
}

QString DiskPipe::close()
{
    if (QString failure = settle(); !failure.isEmpty())
        return failure;
    if (failed(m_disk.a, archive_write_close(m_disk.a)))
        return unwritable(m_disk.a);
    return {};
}

bool DiskPipe::hand(Step step)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waitingBytes < kWaitingBytes || !m_failure.isEmpty(); });
    if (!m_failure.isEmpty()) {
        archive_entry_free(step.entry);
        return false;
    }
    m_waitingBytes += step.bytes.size();
    m_steps.push_back(std::move(step));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void DiskPipe::run()
{
    const Utf8Names utf8;
    bool stopped = false;
    for (;;) {
        Step step;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_steps.empty() || m_ending; });
            if (m_steps.empty())
                return;
            step = std::move(m_steps.front());
            m_steps.pop_front();
            m_busy = true;
        }
        QString failure;
        if (!stopped)
            failure = perform(step);
        stopped = stopped || !failure.isEmpty();
        archive_entry_free(step.entry);
        {
            const std::lock_guard lock(m_mutex);
            m_waitingBytes -= step.bytes.size();
            if (step.kind == Step::data && m_spare.size() < kSpareBuffers)
                m_spare.push_back(std::move(step.bytes));
            if (m_failure.isEmpty())
                m_failure = failure;
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

// A failed header or piece ends its entry, as a writer that stops there must.
QString DiskPipe::perform(const Step& step)
{
    switch (step.kind) {
    case Step::header:
        if (!failed(m_disk.a, archive_write_header(m_disk.a, step.entry)))
            return {};
        break;
    case Step::data:
        // A short or failed write comes back as a mere warning; any
        // answer but a plain yes means bytes were lost.
        if (archive_write_data_block(m_disk.a, step.bytes.data(), step.bytes.size(), step.offset) == ARCHIVE_OK)
            return {};
        break;
    case Step::finish:
        if (failed(m_disk.a, archive_write_finish_entry(m_disk.a)))
            return unwritable(m_disk.a);
        return {};
    }
    const QString failure = unwritable(m_disk.a);
    archive_write_finish_entry(m_disk.a);
    return failure;
}

} // namespace Platform
