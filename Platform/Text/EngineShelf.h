#pragma once

#include "Platform/Text/TextEngine.h"
#include "Platform/Text/TextPage.h"
#include "Platform/Time/Scheduler.h"

#include <QByteArray>
#include <QThreadPool>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

// One engine of the kesp-text module, used by one page at a time.
struct TextPage::Engine {
    // None when it could not start; `failure` says why, in words for the user.
    std::unique_ptr<TextEngine> engine;
    QByteArray languages;
    QString failure;
};

// The text engines no page is using, kept for pages to come: starting one
// loads its model (a fraction of a second and some 20 MB), while the worker
// threads that read come and go. A page takes an engine for its languages,
// or starts one, and puts it back when it is done, so no two pages share one
// and there are never more engines than pages that were open at once, or
// than were stocked ahead for pages to come. A failed start is kept too, so
// it is not retried on every page.
//
// An engine left idle for `idleLimit` seconds is let go, with the memory its
// model took; the next page starts one again. The scheduler measures that
// time and runs the letting go on its own thread.
class EngineShelf {
public:
    using Engine = TextPage::Engine;

    static constexpr double idleLimit = 120;

    explicit EngineShelf(Scheduler& scheduler);
    ~EngineShelf();
    EngineShelf(const EngineShelf&) = delete;
    EngineShelf& operator=(const EngineShelf&) = delete;

    // The program's shelf, on the main thread's scheduler.
    static EngineShelf& shared();

    // An engine for these languages, idle or new; waits for one being
    // started for the shelf rather than starting another.
    std::unique_ptr<Engine> take(const QByteArray& languages);
    void put(std::unique_ptr<Engine> engine);
    // Starts engines until that many exist for these languages. Blocking.
    void stock(const QByteArray& languages, qsizetype count);
    // Engines started on a pool of the shelf's own until that many exist
    // (idle, lent or being started). Returns at once.
    void prepare(const QByteArray& languages, qsizetype count = 1);
    // Waits for the engines prepare() is starting.
    void waitForPrepared();

    qsizetype idle();
    qsizetype lent();
    // Engines started since the shelf was made, whether kept or let go.
    qsizetype started();

private:
    struct Idle {
        std::unique_ptr<Engine> engine;
        double since = 0;
    };

    bool reserve(const QByteArray& languages, qsizetype count);
    void startForShelf(const QByteArray& languages);
    std::unique_ptr<Engine> start(const QByteArray& languages);
    // Shelves an engine; call with the lock held.
    void shelve(std::unique_ptr<Engine> engine);
    // Arms the sweep when it is not armed; call with the lock held.
    void armSweep();
    // Lets go of the engines idle for the limit and arms itself again for
    // those still kept. On the scheduler's thread.
    void sweep();

    Scheduler& m_scheduler;
    std::mutex m_lock;
    std::condition_variable m_shelved;
    qsizetype m_lent = 0;
    qsizetype m_started = 0;
    std::vector<Idle> m_engines;
    // Engines in being for each set of languages (idle, lent or starting),
    // and of those, the ones being started for the shelf.
    std::map<QByteArray, qsizetype> m_made;
    std::map<QByteArray, qsizetype> m_starting;
    bool m_sweepArmed = false;
    // Whether the shelf still stands, for work posted to the scheduler.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Where prepare() starts engines. Not the shared pool: a page read there
    // waits in take() for the engine being started, which queued behind it
    // would never start (on one processor that pool has one thread, the
    // page's). Last, so its starts end before the rest of the shelf goes.
    QThreadPool m_starter;
};

} // namespace Platform
