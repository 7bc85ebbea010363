#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace Platform {

// What the kernel (inotify) tells of one folder, read on the calling
// thread's event loop: which files in it were written whole (closed after
// writing, or moved in complete) and are still there, and each change on
// the way. A file that is still being written is not among them, so a
// reader never takes one half done; a name moved away or removed is taken
// back out. Only what happens after the watch starts is seen.
class FolderArrivals {
public:
    struct Told {
        // Something changed in the folder: a file made, written, closed,
        // moved in or out, removed, or its times or mode set.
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

    // The names written whole and still there, in the order they were, each once.
    const QStringList& written() const { return m_written; }
    // Every name that came into the folder while watched, each once.
    const QStringList& appeared() const { return m_appeared; }

private:
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Told m_told;
    QStringList m_written;
    QStringList m_appeared;
};

} // namespace Platform
