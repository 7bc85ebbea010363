#pragma once

#include <QHash>
#include <QString>

namespace Platform {

// Our own opens of files below a watched folder that the kernel is still to
// tell (asking whether anybody writes a file opens it): each is one open
// and one close to read that are nobody's writing, and never count as
// opens. Ours are told alike with other programs' opens and with readers'
// closes, so the first told after our asking is taken for ours; what the
// kernel tells of a file may also still be on its way from before we asked
// (a writer's open and its close after writing, read only after our look).
// Taken wrongly, the count comes right again once both sides are closed:
// a reader's open and close taken for ours leave ours to count as a
// reader's; a writer's open taken for ours is given back when its close
// finds nothing counted open (giveBack()), so ours is still waited for.
class OwnOpens {
public:
    // One open of ours, and its close, to come.
    void add(const QString& path);
    // Whether an open told of the path is taken for ours, which is then no
    // longer waited for.
    bool takeOpen(const QString& path);
    // Whether a close after reading told of the path is ours: ours come
    // after our opens, so once ours is told, no open of ours is still to
    // come but those whose close is.
    bool takeClose(const QString& path);
    // Somebody else's close of the path was told with no open of it
    // counted: when an open was taken for ours while our close is still to
    // come, that open was this closer's, and ours is still to come.
    void giveBack(const QString& path);
    // What the kernel dropped may have been of ours.
    void clear() { m_opens.clear(); }

private:
    struct Own {
        int opens = 0;   // still to be told
        int closes = 0;  // still to be told
    };
    QHash<QString, Own> m_opens;
};

} // namespace Platform
