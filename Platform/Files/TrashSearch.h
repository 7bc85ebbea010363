#pragma once

#include <QByteArray>
#include <QList>

namespace Platform {

class OpenFolder;
class WrittenTree;

// Looks for items the bin took in the bin's "files" folder by what they are
// (the device and inode each `binned` noted), not by a name: another program
// may rename things there while undo looks, and a look at one name after
// another can miss an item that moves from a name not yet looked at to one
// looked at already. All the items are looked for in one look at the folder,
// so the work grows with the folder and the items, never with their product.
// An item met is said to be where it was met. One met nowhere is gone from
// the folder only when the look can tell nothing came into the folder that
// it did not look at: the kernel's news of the folder (inotify) names every
// entry that came in or moved in it during the look, and each of those is
// looked at once the look is over, until news comes that brings nothing in;
// news that is not whole (the queue overflowed) proves nothing. Without news,
// two looks in a row must have seen the same, with every name where it was
// listed and no entry met at more names than it has. While the folder keeps
// changing it looks again, for a bounded while. A device and inode met
// changed may be the item written into, or another file that took the inode
// once the item was deleted: that is the caller's to tell.
struct TrashSearch {
    // Whether the kernel is asked for news of the folder. The system gives
    // none once the user's watches are all taken, and the looks alone tell.
    enum class News { watched, unwatched };

    struct Found {
        enum class Kind {
            written,     // met at `name`, as the bin took it
            changed,     // met at `name`: the same device and inode, not as the bin took it
            none,        // not in the folder: met nowhere by a look that could tell
            unsettled,   // met nowhere, and no look could tell that it was not there
            unreadable,  // the folder could not be read
        };
        Kind kind = Kind::none;
        QByteArray name;
    };
    // Each item where it was found, in the order asked.
    static QList<Found> find(const OpenFolder& files, const QList<const WrittenTree*>& binned,
                             News news = News::watched);
    static Found find(const OpenFolder& files, const WrittenTree& binned, News news = News::watched);
};

} // namespace Platform
