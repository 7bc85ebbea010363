#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace Platform {

// What the kernel (inotify) tells of one folder, read on the calling
// thread's event loop: which files were written whole in it (closed after
// writing, or moved in complete), and each write on the way. A file that
// is still being written is not among them, so a reader never takes one
// half done. Only what happens after the watch starts is seen.
class FolderArrivals {
public:
    struct Told {
        std::function<void(const QString& name)> written;  // a file in the folder was written whole
        std::function<void()> activity;                    // something was written in the folder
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

    // The names written whole so far, in the order they were, each once.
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
