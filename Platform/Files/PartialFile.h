#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Platform {

// A file or folder that a job writes under a hidden name beside the user's
// files before it gets its real name. A kill in the middle would leave it
// there for good, so each one is noted in a small journal in the user's
// state folder ($XDG_STATE_HOME/kesp/partials) before it is made, and the
// note is cleared when the job is done with it. The next start removes
// whatever a run that is no longer running left behind; an orderly quit in
// the middle of a job removes this run's own at once, and the job, which
// asks withdrawn() as it goes, stops.
//
// A note is never trusted further than this: only a name of the forms the
// jobs give, a regular file (or, for the forms a job writes as a folder,
// that folder) owned by the user, in a folder of the user's, reached without
// following a link at the end, is removed. A journal folder that is not the
// user's own is neither read nor written.
class PartialFile {
public:
    // Notes the path; make the partial only after this. A journal that
    // cannot be written, or a path of no job's form, is logged and the job
    // goes on without a note.
    explicit PartialFile(const QString& path);
    // The same with the note kept in another journal folder: for checks
    // that must leave the user's state folder alone. The start's sweep and
    // a quit look only at the user's journal.
    PartialFile(const QString& path, const QString& journal);
    // Clears the note, and removes the partial if it is still there (a job
    // publishes its partial by renaming it, so a finished one is gone).
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& path() const { return m_path; }

    // Clears the note now and leaves whatever is at the path alone: for a
    // name that turned out to be taken by someone else.
    void release();

    // Whether the run took the partial back (it is quitting): the job stops.
    bool withdrawn() const;

    // A fresh hidden name in the folder for a file or folder a job writes
    // there (".kesp-" and 16 hex digits, ".part"): a name the sweep knows.
    // Nothing is made or noted here: the caller notes it, claims it, and
    // asks again when it was taken.
    static QString hiddenPathIn(const QString& folder);

    // Where the notes are kept.
    static QString journalFolder();
    // Removes the partials of runs that are no longer running, and their
    // notes; answers the paths removed. Called once at start, on a worker
    // thread: a journal may hold many thousands of notes. `stop`, asked
    // before each note and within a folder's removal, ends the sweep early;
    // what is left waits for the next start. Notes this run writes meanwhile
    // are never swept.
    static QStringList sweep(const std::function<bool()>& stop = {});
    // Removes this run's partials and their notes now; answers the paths.
    // From then on quitting() is true: the run is on its way out.
    static QStringList removeOwn();
    // Whether this run has taken its partials back to quit. Long writers
    // (video, sound, GIF) ask it with their own stop flag and end early, so
    // an orderly quit never waits for an encode that is thrown away anyway.
    static bool quitting();

private:
    QString m_path;
    QString m_note;  // the note's file, empty when none could be written
};

} // namespace Platform
