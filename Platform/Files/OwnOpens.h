#pragma once

#include <QHash>
#include <QString>

namespace Platform {

// Our own opens of files below a watched folder that the kernel is still to
// tell (asking whether anybody writes a file opens it): each is one open
// and one close to read that are nobody's writing, and never count as
// opens. Ours and another reader's are told alike; either, taken for the
// other, leaves the count of opens the same once both are closed.
class OwnOpens {
public:
    // One open of ours, and its close, to come.
    void add(const QString& path);
    // Whether an open (or a close after reading) told of the path is one of
    // ours, which is then no longer waited for.
    bool take(const QString& path, bool close);
    // What the kernel dropped may have been of ours.
    void clear() { m_opens.clear(); }

private:
    struct Own {
        int opens = 0;
        int closes = 0;
    };
    QHash<QString, Own> m_opens;
};

} // namespace Platform
