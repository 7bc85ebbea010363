#pragma once

#include "Platform/Files/EntryStamp.h"

#include <QByteArray>
#include <QHash>

#include <optional>

#include <sys/stat.h>

namespace Platform {

class OpenFolder;

// The entries a writer made under one top (the file or the folder it made),
// each as the system said it was once the writer was done with it, by its
// path below the top: "" for the top itself, "a/b.txt" below it, names as
// the system's bytes. The writing step notes each entry as it writes it, so
// the record holds what the job wrote and nothing that another program put
// beside it meanwhile; undo asks it whether what stands there now is all of
// that, and only that.
//
// A folder whose writer told nothing of what lies in it is known by itself
// alone (topOnly).
class WrittenTree {
public:
    // How what stands at a place compares with what was written there.
    enum class Standing {
        written,  // all of it, unchanged, and nothing else
        changed,  // something else: another entry in its place, a file written
                  // since, an entry come into a folder or gone from it, a
                  // folder that can no longer be read
        gone,     // nothing stands there
    };

    // Notes the entry at `below` as the system says it is now.
    void note(const QByteArray& below, const struct stat& seen);
    // Notes another name of a file already noted: each name of that file
    // takes `seen`, since every new name moves its change time.
    void noteAnotherName(const QByteArray& below, const struct stat& seen);
    // The entries `below` noted, under the same paths.
    void take(const WrittenTree& below);

    // The top as it was noted; none before it was.
    std::optional<EntryStamp> top() const;
    // A folder judged by itself alone: nothing told what lies in it.
    bool topOnly() const { return m_topOnly; }
    void setTopOnly(bool topOnly) { m_topOnly = topOnly; }
    qsizetype size() const { return m_entries.size(); }

    // How the entry `name` of the open folder `folder` stands, never
    // following a link: the top against its note and, in a folder, every
    // entry against the note of its path. `renamed`: the top was given
    // another name since (moved into the bin), which moves a file's change
    // time and nothing else.
    Standing standing(int folder, const QByteArray& name, bool renamed = false) const;
    // The same for the entry as the system said it was (`now`), so that the
    // judgment is of the very entry one look saw, whatever stands at the
    // name by now; a folder's entries are read at the name.
    Standing standing(int folder, const QByteArray& name, const struct stat& now, bool renamed) const;

    friend bool operator==(const WrittenTree&, const WrittenTree&) = default;

private:
    // Whether every entry of the open folder at `below` is one noted, as it
    // was noted; counts those seen.
    bool holdsOnlyWritten(const OpenFolder& folder, const QByteArray& below, qsizetype& seen) const;

    QHash<QByteArray, EntryStamp> m_entries;
    bool m_topOnly = false;
};

} // namespace Platform
