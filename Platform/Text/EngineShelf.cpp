#include "Platform/Text/EngineShelf.h"

#include "Platform/App/HeapPolicy.h"
#include "Platform/App/LoadableModule.h"
#include "Platform/Text/TextEngine.h"

#include <algorithm>

namespace Platform {
namespace {

QString missingDataMessage(const QString& languages)
{
    return QStringLiteral("Text recognition isn't set up on this computer: the Tesseract data for \"%1\" is missing.")
        .arg(languages);
}

} // namespace

EngineShelf::EngineShelf(Scheduler& scheduler)
    : m_scheduler(scheduler)
{
}

EngineShelf::~EngineShelf()
{
    // Work still waiting on the scheduler finds the shelf gone.
    m_alive.reset();
}

EngineShelf& EngineShelf::shared()
{
    static EngineShelf shelf(Scheduler::system());
    return shelf;
}

std::unique_ptr<EngineShelf::Engine> EngineShelf::take(const QByteArray& languages)
{
    {
        std::unique_lock<std::mutex> hold(m_lock);
        ++m_lent;
        for (;;) {
            const auto found = std::find_if(m_engines.begin(), m_engines.end(),
                                            [&](const Idle& idle) { return idle.engine->languages == languages; });
            if (found != m_engines.end()) {
                std::unique_ptr<Engine> engine = std::move(found->engine);
                m_engines.erase(found);
                return engine;
            }
            // One being started for the shelf is sooner ready than a new
            // one, and costs no more memory.
            if (m_starting[languages] == 0)
                break;
            m_shelved.wait(hold);
        }
        ++m_made[languages];
    }
    return start(languages);
}

void EngineShelf::put(std::unique_ptr<Engine> engine)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        --m_lent;
        shelve(std::move(engine));
    }
    m_shelved.notify_all();
}

void EngineShelf::stock(const QByteArray& languages, qsizetype count)
{
    while (reserve(languages, count))
        startForShelf(languages);
}

void EngineShelf::prepare(const QByteArray& languages, qsizetype count)
{
    while (reserve(languages, count))
        m_starter.start([this, languages] { startForShelf(languages); });
}

void EngineShelf::waitForPrepared() { m_starter.waitForDone(); }

qsizetype EngineShelf::idle()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return qsizetype(m_engines.size());
}

qsizetype EngineShelf::lent()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_lent;
}

qsizetype EngineShelf::started()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_started;
}

bool EngineShelf::reserve(const QByteArray& languages, qsizetype count)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_made[languages] >= count)
        return false;
    ++m_made[languages];
    ++m_starting[languages];
    return true;
}

void EngineShelf::startForShelf(const QByteArray& languages)
{
    std::unique_ptr<Engine> engine = start(languages);
    // Loading reads the whole data file into memory and frees it at the end
    // (4 MB for English). Here, on a thread that will not read, that hole
    // stayed resident through the reads on other threads: 5 MB more at the
    // peak of a page read in two parts.
    HeapPolicy::giveBack();
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        --m_starting[languages];
        shelve(std::move(engine));
    }
    m_shelved.notify_all();
}

std::unique_ptr<EngineShelf::Engine> EngineShelf::start(const QByteArray& languages)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        ++m_started;
    }
    auto engine = std::make_unique<Engine>();
    engine->languages = languages;
    QString problem;
    auto* const make = LoadableModule::function<TextEngine::Make>(QString::fromLatin1(TextEngine::module),
                                                                  TextEngine::factory, &problem);
    if (!make) {
        engine->failure = QStringLiteral("Text recognition isn't set up on this computer: %1").arg(problem);
        return engine;
    }
    engine->engine.reset(make(languages.constData()));
    if (!engine->engine)
        engine->failure = missingDataMessage(QString::fromUtf8(languages));
    return engine;
}

void EngineShelf::shelve(std::unique_ptr<Engine> engine)
{
    m_engines.push_back({std::move(engine), m_scheduler.clock().seconds()});
    armSweep();
}

void EngineShelf::armSweep()
{
    if (m_sweepArmed)
        return;
    m_sweepArmed = true;
    // Engines come back on any thread; the scheduler's delays are armed on
    // its own.
    m_scheduler.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            m_scheduler.after(idleLimit, [this, alive] {
                if (alive.lock())
                    sweep();
            });
    });
}

void EngineShelf::sweep()
{
    std::vector<Idle> expired;
    double next = idleLimit;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_sweepArmed = false;
        const double now = m_scheduler.clock().seconds();
        for (auto it = m_engines.begin(); it != m_engines.end();) {
            const double idleFor = now - it->since;
            if (idleFor >= idleLimit) {
                --m_made[it->engine->languages];
                expired.push_back(std::move(*it));
                it = m_engines.erase(it);
            } else {
                next = std::min(next, idleLimit - idleFor);
                ++it;
            }
        }
        if (!m_engines.empty()) {
            m_sweepArmed = true;
            m_scheduler.after(next, [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (alive.lock())
                    sweep();
            });
        }
    }
    if (expired.empty())
        return;
    // The models go outside the lock: ending an engine takes a moment, and
    // reads may go on meanwhile.
    expired.clear();
    HeapPolicy::giveBack();
}

} // namespace Platform
