#pragma once

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Time/Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace Catch {

// Files that a sending program promises rather than puts on the drag: the
// catcher offers jobs for them while the drag is in the air (through stand-in
// URLs that carry the promised types), collects the real files into a fresh
// folder inside the holding folder on the drop, and tidies that folder.
struct Promises {
    using Done = std::function<void(const QList<QUrl>& files)>;

    // How long a drop waits for a sender that makes no headway, from the
    // moment it asks or the sender's last headway (never past the receiver's
    // outer bound from the ask), and how old a holding-folder item gets
    // before tidy() removes it.
    static constexpr double waitLimit = 30.0;
    static constexpr qint64 keepSeconds = 86'400;

    // Where and on what clock a receive runs; the program's own by default.
    struct Receiving {
        QUrl holding;
        Platform::Scheduler* scheduler = nullptr;
        double limit = waitLimit;

        static Receiving standard();
    };

    // The promise types a drag pasteboard can carry and we can receive.
    static QStringList types();
    // Whether the pasteboard carries file promises.
    static bool present(const Platform::Pasteboard& on);
    // Stand-ins in the holding folder, "promised-1.jpeg", ... one per promised
    // type, never none. Nothing is written for them.
    static QList<QUrl> standIns(const Platform::Pasteboard& on);
    static QList<QUrl> standIns(const Platform::Pasteboard& on, const QUrl& holding);

    // Receives the promised files into a fresh folder inside the holding
    // folder and calls done exactly once on the main thread with those that
    // arrived, sorted by name: when all have come, or once the senders have
    // made no headway for the time limit (bytes written or handed over; the
    // call starts it), or at PromiseReceiver::longestSeconds after the call
    // whatever they do. A sender still sending then is cut off first (what it
    // sent is removed). Without promises done is called at once, before this
    // returns.
    // Call on the scheduler's thread.
    static void receive(const Platform::Pasteboard& from, Done done);
    static void receive(const Platform::Pasteboard& from, Done done, const Receiving& how);

    // Removes holding-folder items last changed more than a day ago. Silent.
    static void tidy();
    static void tidy(const QUrl& holding, const QDateTime& now);

    // Received files must not stay in the holding folder when a tool keeps
    // them (it is tidied after a day): moves every file that lies inside it to
    // Downloads under a free name. Other files, and any that cannot be moved,
    // are given back as they were.
    static QList<QUrl> keep(const QList<QUrl>& files);
    static QList<QUrl> keep(const QList<QUrl>& files, const QUrl& holding, const QUrl& into);
};

} // namespace Catch
