#pragma once

#include <QMap>
#include <QString>

struct stat;

namespace Platform {

class ArrivedFiles;

// The most bytes, and disk blocks, seen of each regular file below a
// watched folder, by its path below it: whether one grew since it was last
// seen, that is, whether somebody wrote into it (a time or mode set alone,
// a rename, or a cut is no growth).
class FileGrowth {
public:
    // Whether the file at the path below the open folder grew since it was
    // last seen (none: it is no regular file); what it is now is kept.
    bool grewSinceSeen(int folder, const QString& path);
    bool grewSinceSeen(const QString& path, const struct stat& now);
    // The name is another file's from now on (made, moved, or removed).
    void forget(const QString& path) { m_sizes.remove(path); }
    // Lets go of what was seen of files the folder no longer holds, for
    // about so many nanoseconds: whether all of them are let go.
    bool keepOnlyFor(const ArrivedFiles& files, qint64 nanoseconds);
    // A reading of everything starts over: the letting go, once it is read,
    // starts from the first name again.
    void again() { m_keptUpTo.clear(); }

private:
    struct Size {
        qint64 bytes = 0;
        qint64 blocks = 0;
    };
    QMap<QString, Size> m_sizes;
    // How far the letting go has come, in name order.
    QString m_keptUpTo;
};

} // namespace Platform
