#pragma once

#include "Lexmond/History/Grab.h"

#include <QList>
#include <QObject>
#include <optional>

namespace Lexmond {

// What the grabber copied most recently, newest first, at most `limit`
// entries. Lives in memory; while it remembers, every change is also
// written at once (atomically) to its JSON file, so the list survives
// quitting. Disk trouble is never shown: a file that cannot be read counts
// as no saved list and is set aside ("history.damaged.json", or a free
// "history.damaged 2.json", …) before the first write, and a failed write
// leaves the list in memory as it was.
// Main thread only.
class GrabHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 20;

    // A history kept in that file, or nowhere when there is none. It starts
    // empty and does not remember.
    explicit GrabHistory(std::optional<QString> file, QObject* parent = nullptr);

    // The process's history, kept in defaultFile().
    static GrabHistory& shared();
    // "Lexmond/history.json" in the user's data folder.
    static QString defaultFile();

    const QList<Grab>& grabs() const { return m_grabs; }
    const std::optional<QString>& file() const { return m_file; }
    bool remembers() const { return m_remembers; }

    // On: the list is saved at once. Off: the file is deleted; the list in
    // memory stays.
    void setRemembers(bool remembers);

    // Puts the grab at the top, after taking out any entry with the same
    // text (compared under canonical equivalence) and the same code kind,
    // drops the oldest past the limit, and saves.
    void add(const Grab& grab);
    // Empties the list and saves.
    void clear();
    // Writes the list when remembering; otherwise nothing.
    void save() const;
    // Replaces the list by the saved one (its newest `limit`) when the file
    // reads and decodes; otherwise the list stays.
    void load();

signals:
    void changed();

private:
    std::optional<QString> m_file;
    QList<Grab> m_grabs;
    bool m_remembers = false;
    mutable bool m_checked = false;  // the file on disk was looked at before the first write
};

} // namespace Lexmond
