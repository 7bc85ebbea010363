#include "Platform/Files/FolderListing.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

// Entries looked at between two looks at the clock.
constexpr int kEntriesAtATime = 32;

// An error that says the folder to read is gone, or something else is in its
// place: its removal is told next, and nothing of ours is there.
bool isGone(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR || error == EXDEV; }

} // namespace

struct FolderListing::Listing {
    QString path;
    OpenFolder folder;
    DIR* entries = nullptr;

    Listing(QString listed, OpenFolder opened, DIR* listing)
        : path(std::move(listed)), folder(std::move(opened)), entries(listing)
    {
    }
    ~Listing()
    {
        if (entries)
            ::closedir(entries);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
};

QString FolderListing::joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

bool FolderListing::isUnder(const QString& path, const QString& folder)
{
    return path == folder || (path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/');
}

QString FolderListing::topOf(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    return slash < 0 ? path : path.left(slash);
}

QString FolderListing::parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

FolderListing::FolderListing(int watched, Told told) : m_watched(watched), m_told(std::move(told)) {}

FolderListing::~FolderListing() = default;

void FolderListing::add(const QString& path)
{
    m_toRead.append(path);
    m_queued.insert(path);
}

bool FolderListing::has(const QString& path) const
{
    return m_queued.contains(path) || (m_listing && m_listing->path == path);
}

void FolderListing::readFor(qint64 nanoseconds)
{
    QElapsedTimer spent;
    spent.start();
    while (isReading() && spent.nsecsElapsed() < nanoseconds) {
        if (!m_listing) {
            const QString path = m_toRead.takeFirst();
            m_queued.remove(path);
            if (!start(path)) {
                m_told.done(path);
                continue;
            }
        }
        listSome();
    }
}

bool FolderListing::start(const QString& path)
{
    // Down from the watched folder, never through a link nor out of it.
    OpenFolder folder =
        path.isEmpty() ? OpenFolder::at(m_watched, ".") : OpenFolder::below(m_watched, QFile::encodeName(path));
    if (!folder.isOpen()) {
        if (!isGone(folder.error()))
            m_told.unseen(path);
        return false;
    }
    if (!m_told.opening(path, folder.fd())) {
        m_told.unseen(path);
        return false;
    }
    // Listed once the watch is on, so whatever is made in it after is told;
    // through a descriptor of its own, so the listing has its own place.
    const int own = OpenFolder::openQuietly(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!entries) {
        if (own >= 0)
            ::close(own);
        m_told.unseen(path);
        return false;
    }
    m_listing = std::make_unique<Listing>(path, std::move(folder), entries);
    return true;
}

void FolderListing::listSome()
{
    for (int n = 0; n < kEntriesAtATime; ++n) {
        errno = 0;
        const dirent* entry = ::readdir(m_listing->entries);
        if (!entry) {
            const int error = errno;
            const QString path = std::exchange(m_listing, nullptr)->path;
            if (error != 0)
                m_told.unseen(path);
            m_told.done(path);
            return;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray encoded(entry->d_name);
        struct stat st {};
        if (::fstatat(m_listing->folder.fd(), encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        m_told.found(joined(m_listing->path, QFile::decodeName(encoded)), m_listing->folder.fd(), encoded, st);
        // What was found may have dropped the listing (a folder that went).
        if (!m_listing)
            return;
    }
}

int FolderListing::drop(const QString& path)
{
    int dropped = 0;
    for (auto queued = m_toRead.begin(); queued != m_toRead.end();) {
        if (isUnder(*queued, path)) {
            m_queued.remove(*queued);
            queued = m_toRead.erase(queued);
            ++dropped;
        } else {
            ++queued;
        }
    }
    if (m_listing && isUnder(m_listing->path, path)) {
        m_listing.reset();
        ++dropped;
    }
    return dropped;
}

void FolderListing::clear()
{
    m_toRead.clear();
    m_queued.clear();
    m_listing.reset();
}

} // namespace Platform
