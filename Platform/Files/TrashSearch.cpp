#include "Platform/Files/TrashSearch.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/WrittenTree.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

using Found = TrashSearch::Found;
using Standing = WrittenTree::Standing;

// A folder that keeps changing is looked at again at least this many times
// and for this long before undo gives up telling where the item is: a file
// manager's rename settles within a look or two; only a program that renames
// there without pause outlasts it.
constexpr int kLeastLooks = 16;
constexpr std::chrono::milliseconds kLongestSearch{1000};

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
// in it, and of the folder itself going; asked only whether there was any.
class FolderNews {
public:
    FolderNews(const OpenFolder& folder, bool watched)
        : m_fd(watched ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1)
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
    // Takes in the news so far, a few reads at most: a program renaming
    // without pause keeps the queue full, and what is left only makes the
    // next look count for nothing.
    void clear() const
    {
        alignas(inotify_event) char news[4096];
        for (int read = 0; read < 8 && ::read(m_fd, news, sizeof news) > 0; ++read) {
        }
    }
    // Whether any news came since it was cleared (an overflowing queue is
    // news too).
    bool anyCame() const
    {
        int waiting = 0;
        return ::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting > 0;
    }

private:
    int m_fd = -1;
};

// One look at every name of the folder. `met` when it met the item; `still`
// when nothing moved in the folder while it looked: its names were the same
// at its end, each was where it was listed, no entry was met at more names
// than it has, and no news came of the folder (or, without news, it saw
// what the look before it saw). `error`: the folder could not be read.
struct Look {
    std::optional<Found> met;
    bool still = false;
    int error = 0;
    std::vector<Seen> seen;
};

Look lookOnce(const OpenFolder& files, const WrittenTree& binned, const FolderNews& news,
              const std::vector<Seen>* before)
{
    const std::optional<EntryStamp> top = binned.top();
    Look look;
    if (news.isOpen())
        news.clear();
    std::vector<QByteArray> names;
    if ((look.error = files.names(names)) != 0)
        return look;
    bool each = true;
    for (const QByteArray& name : names) {
        struct stat now {};
        if (::fstatat(files.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
            each = false;  // gone, or going, since the names were read
            continue;
        }
        look.seen.push_back({name, now.st_dev, now.st_ino, now.st_nlink, S_ISDIR(now.st_mode)});
        if (!top || !top->sameEntry(now))
            continue;
        if (binned.standing(files.fd(), name, now, true) == Standing::written) {
            look.met = Found{Found::Kind::written, name};
            return look;
        }
        // A folder's entries are read at the name, which may hold another
        // by then: changed only when a second look at the name finds the
        // item changed too.
        struct stat again {};
        if (::fstatat(files.fd(), name.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 && top->sameEntry(again)
            && binned.standing(files.fd(), name, again, true) == Standing::changed) {
            look.met = Found{Found::Kind::changed, name};
            return look;
        }
        each = false;
    }
    // Read again: a listing waits for a rename in the folder that is under
    // way, so the news of any rename this look saw any part of is in by its
    // end.
    std::vector<QByteArray> after;
    if ((look.error = files.names(after)) != 0)
        return look;
    look.still = each && after == names && !metTwice(look.seen)
                 && (news.isOpen() ? !news.anyCame() : before && *before == look.seen);
    return look;
}

} // namespace

TrashSearch::Found TrashSearch::find(const OpenFolder& files, const WrittenTree& binned, News asked)
{
    const FolderNews news(files, asked == News::watched);
    const auto start = std::chrono::steady_clock::now();
    std::vector<Seen> before;
    for (int looks = 1;; ++looks) {
        Look look = lookOnce(files, binned, news, looks > 1 ? &before : nullptr);
        if (look.met)
            return *look.met;
        // A folder removed while held open holds nothing.
        if (look.still || look.error == ENOENT)
            return {Found::Kind::none, {}};
        if (look.error != 0)
            return {Found::Kind::unreadable, {}};
        if (looks >= kLeastLooks && std::chrono::steady_clock::now() - start >= kLongestSearch)
            return {Found::Kind::unsettled, {}};
        before = std::move(look.seen);
    }
}

} // namespace Platform
