#include "Platform/Archive/InflateAhead.h"

#include "Platform/Archive/Utf8Names.h"

#include <archive_entry.h>

#include <sys/stat.h>

namespace Platform {
namespace {

// Read in the same pieces as the caller's reader.
constexpr size_t kReadBlock = 256 * 1024;

struct OwnReader {
    struct archive* a = archive_read_new();
    ~OwnReader() { archive_read_free(a); }
};

} // namespace

InflateAhead::InflateAhead(const QByteArray& path, Spare spare)
    : m_spare(std::move(spare))
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    m_active = true;
    m_thread = std::thread([this, path] { run(path); });
}

InflateAhead::~InflateAhead()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

InflateAhead::Identity InflateAhead::identityOf(struct archive_entry* entry)
{
    const char* name = archive_entry_pathname(entry);
    return {name ? std::string(name) : std::string(), archive_entry_size(entry), archive_entry_size_is_set(entry) != 0,
            archive_entry_filetype(entry)};
}

void InflateAhead::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_active = false;
        m_items.clear();
        m_waitingBytes = 0;
    }
    m_changed.notify_all();
}

bool InflateAhead::push(std::vector<Item>& gathered)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waitingBytes < kWaitingBytes || m_stopping; });
    if (m_stopping)
        return false;
    for (Item& item : gathered) {
        m_waitingBytes += item.bytes.size();
        m_items.push_back(std::move(item));
    }
    gathered.clear();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void InflateAhead::run(const QByteArray& path)
{
    const Utf8Names utf8;
    std::vector<Item> gathered;
    // The reading ends with an item the caller never takes as its entry's.
    const auto finish = [&] {
        gathered.push_back(Item{});
        push(gathered);
    };
    OwnReader in;
    archive_read_support_format_zip(in.a);
    if (archive_read_open_filename(in.a, path.constData(), kReadBlock) != ARCHIVE_OK)
        return finish();
    for (qint64 index = 0;; ++index) {
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(in.a, &entry);
        if (status < ARCHIVE_WARN || status == ARCHIVE_EOF)
            return finish();
        if (!isAhead(index))
            continue;  // the caller's; passing its header skips its bytes
        Item header;
        header.kind = Item::header;
        header.index = index;
        header.identity = identityOf(entry);
        gathered.push_back(std::move(header));
        size_t gatheredBytes = 0;
        if (archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)
            && !archive_entry_is_encrypted(entry)) {
            for (;;) {
                const void* block = nullptr;
                size_t size = 0;
                la_int64_t offset = 0;
                const int read = archive_read_data_block(in.a, &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK) {
                    // What follows a damaged entry is not read here.
                    Item failure;
                    failure.kind = Item::failed;
                    failure.index = index;
                    failure.error = archive_errno(in.a);
                    gathered.push_back(std::move(failure));
                    return finish();
                }
                Item piece;
                piece.kind = Item::data;
                piece.index = index;
                piece.bytes = m_spare ? m_spare() : std::vector<char>();
                piece.bytes.assign(static_cast<const char*>(block), static_cast<const char*>(block) + size);
                piece.offset = offset;
                gatheredBytes += size;
                gathered.push_back(std::move(piece));
                if (gatheredBytes >= kHandOverBytes) {
                    if (!push(gathered))
                        return;
                    gatheredBytes = 0;
                }
            }
        }
        Item end;
        end.kind = Item::end;
        end.index = index;
        gathered.push_back(std::move(end));
        if (!push(gathered))
            return;
    }
}

bool InflateAhead::begin(qint64 index, struct archive_entry* entry)
{
    if (!isAhead(index))
        return false;
    const Identity expected = identityOf(entry);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_active)
            return false;
        while (!m_items.empty() && m_items.front().kind != Item::finished && m_items.front().index < index) {
            m_waitingBytes -= m_items.front().bytes.size();
            m_items.pop_front();
            m_changed.notify_all();
        }
        if (!m_items.empty())
            break;
        m_changed.wait(lock);
    }
    const Item& front = m_items.front();
    if (front.kind == Item::header && front.index == index && front.identity == expected) {
        m_items.pop_front();
        return true;
    }
    lock.unlock();
    stop();
    return false;
}

InflateAhead::Piece InflateAhead::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_items.empty() || !m_active; });
    Piece piece;
    if (m_items.empty())
        return piece;  // stopped: nothing more comes
    Item item = std::move(m_items.front());
    m_items.pop_front();
    m_waitingBytes -= item.bytes.size();
    lock.unlock();
    m_changed.notify_all();
    switch (item.kind) {
    case Item::data:
        piece.kind = Piece::data;
        piece.bytes = std::move(item.bytes);
        piece.offset = item.offset;
        break;
    case Item::end:
        piece.kind = Piece::end;
        break;
    default:
        piece.error = item.error;
        break;
    }
    return piece;
}

} // namespace Platform
