#pragma once

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace Platform {

// What the kernel (inotify) tells of one folder, read on the calling
// thread's event loop: which files in it were written whole (closed after
// writing, or moved in complete) and are still there, and each change on
// the way. A file that is still being written is not among them, so a
// reader never takes one half done: a name opened again leaves them until
// it is closed again (the kernel tells whether it was opened to write only
// when it closes), and one written to leaves them until it is closed after
// writing; a name moved away or removed is taken back out. A modification
// time set alone after the close, which the kernel tells as a write too,
// writes nothing: no file is open to write. Only what happens after the
// watch starts is seen.
class FolderArrivals {
public:
    struct Told {
        // Something changed in the folder: a file made, opened, written,
        // closed, moved in or out, removed, or its times or mode set.
        std::function<void()> changed;
    };

    FolderArrivals(const QString& folder, Told told);
    ~FolderArrivals();
    FolderArrivals(const FolderArrivals&) = delete;
    FolderArrivals& operator=(const FolderArrivals&) = delete;

    // False when the kernel would not watch the folder (then nothing is told).
    bool isWatching() const { return m_descriptor >= 0; }
    // Reads what the kernel has reported so far, now, telling it as it goes:
    // what happened before an answer is known when the answer is handled.
    void drain();

    // The names written whole, not open and still there, in the order they
    // became so, each once.
    const QStringList& written() const { return m_written; }
    // Every name that came into the folder while watched, each once.
    const QStringList& appeared() const { return m_appeared; }

private:
    // What is known of a file under one name.
    struct File {
        int opens = 0;       // opened and not closed since
        bool whole = false;  // closed after writing (or moved in so), nothing written since
    };

    void handle(uint32_t mask, uint32_t cookie, const QString& name);
    // Puts the name among the written files, or takes it out, as its state says.
    void place(const QString& name);

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Told m_told;
    QHash<QString, File> m_files;
    // A file's state on its way to another name in the folder, by the move's cookie.
    QHash<uint32_t, File> m_moving;
    QStringList m_written;
    QStringList m_appeared;
};

} // namespace Platform
