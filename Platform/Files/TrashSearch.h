#pragma once

#include <QByteArray>

namespace Platform {

class OpenFolder;
class WrittenTree;

// Looks for an item the bin took in the bin's "files" folder by what it is
// (the device and inode `binned` noted), not by a name: another program may
// rename things there while undo looks, and a look at one name after another
// can miss an item that moves from a name not yet looked at to one looked at
// already. An item met is said to be where it was met. One met nowhere is
// gone from the folder only by a look during which nothing came into it,
// went from it or moved in it, which the kernel's news of the folder tells
// (inotify; without it, two looks in a row that saw the same), and which
// met no entry at more names than it has; while the folder keeps changing
// it looks again, for a bounded while. A device and inode met changed may
// be the item written into, or another file that took the inode once the
// item was deleted: that is the caller's to tell.
struct TrashSearch {
    // Whether the kernel is asked for news of the folder. The system gives
    // none once the user's watches are all taken, and the looks alone tell.
    enum class News { watched, unwatched };

    struct Found {
        enum class Kind {
            written,     // met at `name`, as the bin took it
            changed,     // met at `name`: the same device and inode, not as the bin took it
            none,        // not in the folder: met nowhere by a look nothing moved during
            unsettled,   // met nowhere, and no look could tell that it was not there
            unreadable,  // the folder could not be read
        };
        Kind kind = Kind::none;
        QByteArray name;
    };
    static Found find(const OpenFolder& files, const WrittenTree& binned, News news = News::watched);
};

} // namespace Platform
