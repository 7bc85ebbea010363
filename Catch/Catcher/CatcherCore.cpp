#include "Catch/Catcher/CatcherCore.h"

#include "Catch/Catcher/ResultWords.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/Promises.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QPointer>

#include <algorithm>

namespace Catch {
namespace {

// How long a pause lasts, in seconds.
constexpr double kPauseSeconds = 3600;

} // namespace

CatcherCore::CatcherCore(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                         QString enabledKey, CatcherServices services, QObject* parent)
    : QObject(parent),
      m_provider(std::move(provider)),
      m_settings(std::move(defaults), std::move(enabledKey)),
      m_services(std::move(services)),
      m_jobs(m_services.scheduler)
{
}

// Lifecycle

void CatcherCore::setEnabled(bool on)
{
    m_settings.setEnabled(on);
    if (on)
        start();
    else
        stop();
}

void CatcherCore::start()
{
    if (!enabled() || m_monitors > 0)
        return;
    const QString reason = m_services.global->unavailableReason();
    if (!reason.isEmpty()) {
        // Without a view of other programs' drags there is nothing to catch.
        m_unavailable = reason;
        emit unavailable();
        return;
    }
    m_unavailable.clear();
    Promises::tidy();
    beforeWatching();
    QPointer<CatcherCore> self(this);
    const auto handler = [self](Event event) {
        if (self)
            self->handle(event);
    };
    for (const auto& monitor : {m_services.global, m_services.local}) {
        if (monitor->install(handler))
            ++m_monitors;
    }
}

void CatcherCore::stop()
{
    removeMonitors();
    putAway();
}

void CatcherCore::removeMonitors()
{
    m_services.global->remove();
    m_services.local->remove();
    m_monitors = 0;
}

// The drag

DragSpotter::Change CatcherCore::spot(Event event)
{
    const Platform::Pasteboard& board = *m_services.pasteboard;
    switch (event) {
    case Event::leftDown:
        m_spotter.down(board.changeCount());
        break;
    case Event::leftDragged: {
        const bool hasFiles =
            board.types().contains(Platform::PasteboardType::fileURL()) || Promises::present(board);
        return m_spotter.dragged(board.changeCount(), hasFiles);
    }
    case Event::leftUp:
        return m_spotter.up();
    case Event::moved:
        break;
    }
    return DragSpotter::Change::none;
}

bool CatcherCore::quietFor(const std::optional<Platform::FrontmostApp::App>& frontmost) const
{
    if (const auto until = m_settings.pausedUntil(); until && *until > m_services.scheduler->clock().now())
        return true;
    return frontmost && !frontmost->identifier.isEmpty() && m_settings.mutedApps().contains(frontmost->identifier);
}

CatcherCore::Dragged CatcherCore::dragged() const
{
    const Platform::Pasteboard& board = *m_services.pasteboard;
    Dragged dragged{Platform::Pasteboard::fileURLs(board), false};
    if (dragged.files.isEmpty() && Promises::present(board)) {
        dragged.promised = true;
        dragged.files = Promises::standIns(board);
    }
    return dragged;
}

QList<CatchJob> CatcherCore::rank(const QList<QUrl>& files) const
{
    if (files.isEmpty())
        return {};
    return CatchRanker::ranked(m_provider->jobs(files), files, std::nullopt, CatchRanker::defaultOrder());
}

// The job

void CatcherCore::nearJob(const CatchJob& job)
{
    const auto type = m_provider->tool(job.tool);
    if (type && type->fileJobNear)
        type->fileJobNear(job.job.id);
}

bool CatcherCore::offers(const CatchJob& job, const QList<QUrl>& files) const
{
    const QList<ToolKit::FileJob> jobs = m_provider->jobs(files).value(job.tool);
    return std::any_of(jobs.begin(), jobs.end(),
                       [&](const ToolKit::FileJob& offered) { return offered.id == job.job.id; });
}

std::optional<QString> CatcherCore::notOfferedFor(const CatchJob& job, const QList<QUrl>& files) const
{
    if (offers(job, files))
        return std::nullopt;
    // Offered for each alone: more came than it takes. Offered for the one
    // that came were there two of it: it takes more than one.
    const auto alone = [&](const QUrl& file) { return offers(job, {file}); };
    if (files.size() > 1 && std::all_of(files.begin(), files.end(), alone))
        return ResultWords::oneAtATime(job.job.title, files);
    if (files.size() == 1 && offers(job, {files.first(), files.first()}))
        return ResultWords::moreThanOne(job.job.title, files.first());
    return ResultWords::notFor(job.job.title, files);
}

CatcherCore::Handed CatcherCore::handOver(const CatchJob& job, const QList<QUrl>& files, Ended ended)
{
    const auto type = m_provider->tool(job.tool);
    if (!type)
        return Handed::gone;
    const qint64 session = m_session;
    QPointer<CatcherCore> self(this);
    auto ending = [self, session, ended = std::move(ended)](const JobOutcome& outcome) {
        if (self)
            ended(session, outcome);
    };
    // The tile was offered for the files of the drag, and for promised files
    // those were only stand-ins: what came may be another kind (a folder for
    // a PDF), or more or fewer. The tool's jobs work on what they are offered
    // for and no more, so one that is not offered for what came fails as a
    // job would, in words that say what it can't work on.
    if (const auto refusal = notOfferedFor(job, files)) {
        JobOutcome refused;
        refused.failure = *refusal;
        m_services.scheduler->post([ending = std::move(ending), refused] { ending(refused); });
        return Handed::running;
    }
    if (job.job.opens) {
        putAway();
        // Promised files wait in the holding folder, which is tidied: a tool
        // that keeps them gets them from Downloads instead.
        m_provider->open(job, Promises::keep(files));
        return Handed::opened;
    }
    m_jobs.run(type->runFileJob, job.job.id, files, std::move(ending));
    return Handed::running;
}

void CatcherCore::receivePromised(const Platform::Pasteboard& board, std::function<void(const QList<QUrl>&)> arrived)
{
    QPointer<CatcherCore> self(this);
    Promises::Receiving how{ToolKit::FileJobPlace::holding(), m_services.scheduler.get(), Promises::waitLimit};
    Promises::receive(board,
                      [self, arrived = std::move(arrived)](const QList<QUrl>& received) {
                          if (self)
                              arrived(received);
                      },
                      how);
}

// The views' actions

void CatcherCore::wire(CatcherActions& actions)
{
    QPointer<CatcherCore> self(this);
    actions.reveal = [reveal = m_services.reveal](const QList<QUrl>& files) {
        if (reveal)
            reveal(files);
    };
    actions.undo = calling(&CatcherCore::undo);
    actions.mute = calling(&CatcherCore::muteStartedIn);
    actions.pause = calling(&CatcherCore::pauseForAnHour);
    actions.settings = calling(&CatcherCore::goToSettings);
    actions.draggingOut = [self] {
        if (self)
            self->m_draggingOut = true;
    };
}

std::function<void()> CatcherCore::calling(void (CatcherCore::*action)())
{
    QPointer<CatcherCore> self(this);
    return [self, action] {
        if (self)
            (self->*action)();
    };
}

void CatcherCore::pauseForAnHour()
{
    m_settings.setPausedUntil(m_services.scheduler->clock().now().addSecs(qint64(kPauseSeconds)));
    putAway();
}

void CatcherCore::goToSettings()
{
    putAway();
    m_provider->openSettings();
}

// Later

Platform::Scheduler::Ticket CatcherCore::later(double seconds, std::function<void()> work)
{
    QPointer<CatcherCore> self(this);
    return m_services.scheduler->after(seconds, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void CatcherCore::cancel(std::optional<Platform::Scheduler::Ticket>& ticket)
{
    if (ticket)
        m_services.scheduler->cancel(*ticket);
    ticket.reset();
}

} // namespace Catch
