#include "Platform/Files/TrashSearch.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/WrittenTree.h"

#include <QMultiHash>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

using Found = TrashSearch::Found;
using Standing = WrittenTree::Standing;

// A folder that keeps changing is looked at again at least this many times
// and for this long before undo gives up telling where the items are: a file
// manager's rename settles within a look or two; only a program that renames
// there without pause outlasts it.
constexpr int kLeastLooks = 16;
constexpr std::chrono::milliseconds kLongestSearch{1000};
// How many times, after a look, the entries the news brought in are looked
// at before the look counts for nothing: a program that renames there
// without pause brings one in each time.
constexpr int kMostRounds = 64;
// How much news is read at a time; more waiting than this many reads take is
// taken for news that is not whole.
constexpr int kNewsBytes = 64 * 1024;
constexpr int kMostReads = 16;

// What a look saw at each name: the entry by its device and inode, and
// how many names it has.
struct Seen {
    QByteArray name;
    dev_t device;
    ino_t inode;
    nlink_t names;
    bool folder;

    friend bool operator==(const Seen&, const Seen&) = default;
};

// Whether a look met one entry at more of its names than it has (a folder
// has one): it looked at one name before an entry moved away from it and at
// another after the entry moved there, and may have missed another entry
// moving the other way.
bool metTwice(std::vector<Seen> seen)
{
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    for (size_t first = 0; first < seen.size();) {
        size_t end = first + 1;
        while (end < seen.size() && seen[end].device == seen[first].device && seen[end].inode == seen[first].inode)
            ++end;
        const size_t times = end - first;
        if (times > 1 && (seen[first].folder || times > seen[first].names))
            return true;
        first = end;
    }
    return false;
}

// The kernel's news of names that come into the folder, go from it or move
// in it, and of the folder itself going.
class FolderNews {
public:
    FolderNews(const OpenFolder& folder, bool watched)
        : m_folder(folder.fd())
        , m_fd(watched ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1)
    {
        constexpr uint32_t kAsked =
            IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        // Watched through the descriptor, so it is the very folder looked
        // into, whatever its path leads to now.
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, Descriptor::nameOf(folder.fd()).constData(), kAsked) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderNews()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderNews(const FolderNews&) = delete;
    FolderNews& operator=(const FolderNews&) = delete;

    // None when the system gives no watch (the user's watches all taken),
    // or none was asked for.
    bool isOpen() const { return m_fd >= 0; }

    // What came since the news was last taken: the names of the entries
    // that came in (made, linked or moved there, also from elsewhere in the
    // folder), and whether that is all that came. It is not when the queue
    // overflowed, the folder itself went, or more waits than is read at once.
    struct Came {
        std::vector<QByteArray> names;
        bool whole = true;
    };
    Came take() const
    {
        Came came;
        if (!renamesUnderWayEnded()) {
            came.whole = false;
            return came;
        }
        std::vector<char> news(kNewsBytes);
        for (int read = 0;; ++read) {
            if (read == kMostReads) {
                came.whole = false;
                break;
            }
            const ssize_t got = ::read(m_fd, news.data(), news.size());
            if (got < 0) {
                came.whole = came.whole && errno == EAGAIN;
                break;
            }
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                inotify_event event {};
                std::copy_n(news.data() + at, sizeof event, reinterpret_cast<char*>(&event));
                const char* name = news.data() + at + sizeof event;
                if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT))
                    came.whole = false;
                else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) && event.len > 0)
                    came.names.emplace_back(name);  // padded with zeros to its length
                at += ssize_t(sizeof event) + event.len;
            }
        }
        return came;
    }

private:
    // A look at a name may see a rename done before the kernel has queued
    // its news: the rename holds the folder until it has, and a listing
    // waits for the folder. Once one step of a listing is read, the news of
    // every rename a look saw is in. False when the folder could not be read.
    bool renamesUnderWayEnded() const
    {
        const int own = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (own < 0)
            return false;
        char step[1024];
        const long read = ::syscall(SYS_getdents64, own, step, sizeof step);
        ::close(own);
        return read >= 0;
    }

    int m_folder = -1;
    int m_fd = -1;
};

// The items looked for, and where each was met.
class Sought {
public:
    explicit Sought(const QList<const WrittenTree*>& binned)
        : m_binned(binned)
        , m_found(binned.size(), Found{Found::Kind::none, {}})
        , m_met(binned.size(), false)
    {
        for (qsizetype each = 0; each < binned.size(); ++each) {
            const std::optional<EntryStamp> top = binned[each] ? binned[each]->top() : std::nullopt;
            if (!top) {
                m_met[each] = true;  // nothing to tell it by: met nowhere
                continue;
            }
            m_byEntry.insert({top->seen().st_dev, top->seen().st_ino}, each);
            ++m_left;
        }
    }

    bool allMet() const { return m_left == 0; }

    // Looks at the entry at `name`, as the system said it is (`now`): an
    // item it is, as the bin took it or changed, is met there. False when it
    // is an item's device and inode and the name held another by the time it
    // was looked at again.
    bool meet(const OpenFolder& files, const QByteArray& name, const struct stat& now)
    {
        bool told = true;
        const auto entry = std::make_pair(now.st_dev, now.st_ino);
        for (auto it = m_byEntry.constFind(entry); it != m_byEntry.cend() && it.key() == entry; ++it) {
            const qsizetype each = it.value();
            const WrittenTree& binned = *m_binned[each];
            if (m_met[each] || !binned.top()->sameEntry(now))
                continue;
            if (binned.standing(files.fd(), name, now, true) == Standing::written) {
                met(each, Found{Found::Kind::written, name});
                continue;
            }
            // A folder's entries are read at the name, which may hold another
            // by then: changed only when a second look at the name finds the
            // item changed too.
            struct stat again {};
            if (::fstatat(files.fd(), name.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0
                && binned.top()->sameEntry(again)
                && binned.standing(files.fd(), name, again, true) == Standing::changed) {
                met(each, Found{Found::Kind::changed, name});
                continue;
            }
            told = false;
        }
        return told;
    }

    // Where each was met; those met nowhere as `unmet` says.
    QList<Found> found(Found::Kind unmet) const
    {
        QList<Found> all = m_found;
        for (qsizetype each = 0; each < all.size(); ++each) {
            if (!m_met[each])
                all[each] = Found{unmet, {}};
        }
        return all;
    }

private:
    void met(qsizetype each, const Found& where)
    {
        m_found[each] = where;
        m_met[each] = true;
        --m_left;
    }

    const QList<const WrittenTree*>& m_binned;
    QList<Found> m_found;
    QList<bool> m_met;
    QMultiHash<std::pair<dev_t, ino_t>, qsizetype> m_byEntry;
    qsizetype m_left = 0;
};

// One look at every name of the folder. `still` when it can tell that an
// item not met is not in the folder (see TrashSearch); `error`: the folder
// could not be read.
struct Look {
    bool still = false;
    int error = 0;
    std::vector<Seen> seen;
};

// With news: whether nothing came in that was not looked at, looking at
// what came in until news comes that brings nothing in.
bool nothingCameUnseen(const OpenFolder& files, const FolderNews& news, Sought& sought)
{
    for (int round = 0; round < kMostRounds && !sought.allMet(); ++round) {
        const FolderNews::Came came = news.take();
        if (!came.whole)
            return false;
        if (came.names.empty())
            return true;
        for (const QByteArray& name : came.names) {
            struct stat now {};
            if (::fstatat(files.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0)
                sought.meet(files, name, now);
        }
    }
    return sought.allMet();
}

Look lookOnce(const OpenFolder& files, Sought& sought, const FolderNews& news, const std::vector<Seen>* before)
{
    Look look;
    if (news.isOpen())
        (void)news.take();
    std::vector<QByteArray> names;
    if ((look.error = files.names(names)) != 0)
        return look;
    bool each = true;
    look.seen.reserve(names.size());
    for (const QByteArray& name : names) {
        struct stat now {};
        if (::fstatat(files.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
            each = false;  // gone, or going, since the names were read
            continue;
        }
        look.seen.push_back({name, now.st_dev, now.st_ino, now.st_nlink, S_ISDIR(now.st_mode)});
        each = sought.meet(files, name, now) && each;
    }
    if (sought.allMet()) {
        look.still = true;
        return look;
    }
    // The news of whatever came in while the names were read and looked at
    // is in once it is taken: taking it waits for a rename under way.
    if (news.isOpen()) {
        look.still = nothingCameUnseen(files, news, sought);
        return look;
    }
    // Without news: read again, and judge by what two looks in a row saw.
    std::vector<QByteArray> after;
    if ((look.error = files.names(after)) != 0)
        return look;
    look.still = each && after == names && !metTwice(look.seen) && before && *before == look.seen;
    return look;
}

} // namespace

QList<TrashSearch::Found> TrashSearch::find(const OpenFolder& files, const QList<const WrittenTree*>& binned,
                                            News asked)
{
    Sought sought(binned);
    if (sought.allMet())
        return sought.found(Found::Kind::none);
    const FolderNews news(files, asked == News::watched);
    const auto start = std::chrono::steady_clock::now();
    std::vector<Seen> before;
    for (int looks = 1;; ++looks) {
        Look look = lookOnce(files, sought, news, looks > 1 ? &before : nullptr);
        // A folder removed while held open holds nothing.
        if (look.still || look.error == ENOENT)
            return sought.found(Found::Kind::none);
        if (look.error != 0)
            return sought.found(Found::Kind::unreadable);
        if (looks >= kLeastLooks && std::chrono::steady_clock::now() - start >= kLongestSearch)
            return sought.found(Found::Kind::unsettled);
        before = std::move(look.seen);
    }
}

TrashSearch::Found TrashSearch::find(const OpenFolder& files, const WrittenTree& binned, News news)
{
    return find(files, QList<const WrittenTree*>{&binned}, news).first();
}

} // namespace Platform
