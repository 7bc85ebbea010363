#include "Catch/Film/NotchDirector.h"

#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchResult.h"
#include "Platform/Threads/LongTask.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace Catch {
namespace {

using Key = NotchMotion::Key;

constexpr double kStep = 1.0 / 480.0;
constexpr double kOpenWidth = 640;
constexpr double kOpenHeight = 384;
constexpr double kDoneWidth = 540;
constexpr double kDoneHeight = 112;
constexpr double kCentre = 430;

// The facts of files, with the full load done on a worker while the main loop turns.
FileFacts factsOf(const QList<QUrl>& files)
{
    const FileFacts quick = FileFacts::quick(files, false);
    FileFacts facts = quick;
    ToolKit::SelfTestWait::run([&] { facts = FileFacts::loaded(files, quick); });
    return facts;
}

} // namespace

NotchDirector::NotchDirector(std::shared_ptr<CatchProvider> provider, const NotchSpot& notch, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)),
      m_motion(std::make_unique<NotchMotion>(notch, Platform::Clock::system(), false))
{
    m_model.flat = true;
    m_model.setNotch(notch);
    // Stepped by advance() alone; the film's springs always move.
    m_motion->setManual(true);
    m_motion->setReduceMotion(false);
}

NotchDirector::~NotchDirector()
{
    // A job still running finishes on its worker; its result is not waited for.
}

void NotchDirector::after(double seconds, std::function<void()> action)
{
    m_queue.append({m_now + seconds, m_queued++, std::move(action)});
}

void NotchDirector::happened(const QString& what) { m_happenings.append({m_now, what}); }

void NotchDirector::move(Key key, double target, double response, double damping)
{
    m_motion->move(key, target, response, damping);
}

void NotchDirector::advance(double to)
{
    while (m_now < to) {
        const double step = std::min(to - m_now, kStep);
        // The last step lands on the asked time exactly, so an action due then runs now.
        m_now = to - m_now <= kStep ? to : m_now + step;
        m_motion->advance(step);
        // Due actions in time order, then queueing order; an action may queue more.
        for (;;) {
            const auto next = std::min_element(m_queue.begin(), m_queue.end(), [](const Queued& a, const Queued& b) {
                return a.time < b.time || (a.time == b.time && a.order < b.order);
            });
            if (next == m_queue.end() || next->time > m_now)
                break;
            const std::function<void()> run = next->run;
            m_queue.erase(next);
            run();
        }
        if (m_waitingForWork && m_now >= m_workStarted + m_fillTime)
            collectWork();
    }
    m_film.advance(to);
    m_model.setFrames(m_film.frames());
    if (m_model.phase() == NotchModel::Phase::working && m_waitingForWork) {
        const double p = std::clamp(m_now - m_workStarted, 0.0, 1.0);
        const double eased = (p == 0.0 || p == 1.0) ? p : FilmClock::bezier(p, 0.42, 0, 0.58, 1);
        m_model.setFill(0.86 * eased);
    }
}

void NotchDirector::pickUp(const QList<QUrl>& files)
{
    m_files = files;
    const QList<CatchJob> ranked =
        CatchRanker::ranked(m_provider->jobs(files), files, std::nullopt, CatchRanker::defaultOrder());
    for (const char* prefix : {"tile", "way", "aim", "done.", "face."})
        m_film.forget(QString::fromLatin1(prefix));
    m_film.setFrames({});
    const NotchSpot notch = m_model.notch();
    const FileFacts facts = factsOf(files);

    m_model.setFacts(facts);
    m_model.setChoices(NotchChoice::pick(ranked, NotchLayout::choices));
    m_model.setDealt(false);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setWorking(std::nullopt);
    m_model.setFill(0);
    m_model.setResult(std::nullopt);
    m_model.setFace(NotchModel::Face::grid);
    m_model.setPhase(NotchModel::Phase::idle);
    m_motion->place(notch.size.width(), notch.size.height(), NotchMath::Drop{kCentre, notch.size.height(), 0});
}

void NotchDirector::follow(const QPointF& point)
{
    const NotchSpot& notch = m_model.notch();
    switch (m_model.phase()) {
    case NotchModel::Phase::idle:
    case NotchModel::Phase::sensing: {
        if (NotchMath::inZone(point, notch)) {
            reach();
            return;
        }
        const NotchMath::Drop drop = NotchMath::drop(point, notch);
        if (drop.r > 0) {
            move(Key::dx, drop.x, 0.32, 0.55);
            move(Key::dy, drop.y, 0.30, 0.50);
            move(Key::dr, drop.r, 0.28, 0.55);
            m_model.setPhase(NotchModel::Phase::sensing);
        } else if (m_model.phase() == NotchModel::Phase::sensing) {
            move(Key::dr, 0, 0.24, 0.90);
            m_model.setPhase(NotchModel::Phase::idle);
        }
        return;
    }
    case NotchModel::Phase::open:
        if (NotchMath::hasLeft(point))
            leave();
        else
            aim(point);
        return;
    case NotchModel::Phase::working:
    case NotchModel::Phase::done:
        return;
    }
}

void NotchDirector::reach()
{
    const double notchHeight = m_model.notch().size.height();
    move(Key::dx, kCentre, 0.30, 0.80);
    move(Key::dy, notchHeight + 18, 0.30, 0.80);
    move(Key::dr, 0, 0.32, 0.80);
    m_model.setFace(NotchModel::Face::grid);
    m_model.setPhase(NotchModel::Phase::open);
    move(Key::w, kOpenWidth, 0.30, 0.72);
    after(0.045, [this] { move(Key::h, kOpenHeight, 0.38, 0.76); });
    after(0.11, [this] {
        if (m_model.phase() == NotchModel::Phase::open)
            m_model.setDealt(true);
    });
    m_focusOn = true;
    happened(QStringLiteral("open"));
}

void NotchDirector::leave()
{
    m_model.setPhase(NotchModel::Phase::idle);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setDealt(false);
    m_focusOn = false;
    fold();
    happened(QStringLiteral("fold"));
}

void NotchDirector::fold()
{
    const QSizeF notch = m_model.notch().size;
    move(Key::dr, 0, 0.24, 0.90);
    move(Key::h, notch.height(), 0.22, 1.0);
    after(0.03, [this, notch] { move(Key::w, notch.width(), 0.24, 1.0); });
}

void NotchDirector::aim(const QPointF& point)
{
    if (m_model.phase() != NotchModel::Phase::open)
        return;
    std::optional<NotchModel::Hit> hit = m_model.hit(point);
    // Frames left from earlier tiles never count as a tile.
    if (hit && (hit->tile < 0 || hit->tile >= m_model.choices().size()))
        hit.reset();
    if (!hit) {
        if (m_model.hovered()) {
            m_model.setHovered(std::nullopt);
            m_model.setWay(std::nullopt);
        }
        return;
    }
    const auto frame = m_model.frames().constFind(NotchTarget::tileAt(hit->tile));
    if (frame != m_model.frames().constEnd() && frame->width() > 0 && frame->height() > 0) {
        m_model.setLean(QSizeF((point.x() - frame->left()) / frame->width() - 0.5,
                               (point.y() - frame->top()) / frame->height() - 0.5));
    }
    if (m_model.hovered() == hit->tile && m_model.way() == hit->way)
        return;
    m_model.setHovered(hit->tile);
    m_model.setWay(hit->way);
    m_film.forget(QStringLiteral("aimjob."));
    happened(QStringLiteral("aim"));
}

std::optional<QRectF> NotchDirector::letGo(const QPointF& point)
{
    const NotchModel::Phase phase = m_model.phase();
    if (phase == NotchModel::Phase::open) {
        const std::optional<NotchModel::Hit> hit = m_model.hit(point);
        if (hit && hit->tile >= 0 && hit->tile < m_model.choices().size()) {
            const NotchChoice& choice = m_model.choices().at(hit->tile);
            const CatchJob job = (hit->way && *hit->way >= 0 && *hit->way < choice.ways.size())
                                     ? choice.ways.at(*hit->way)
                                     : choice.job;
            std::optional<QRectF> landing;
            const auto frame = m_model.frames().constFind(NotchTarget::tileAt(hit->tile));
            if (frame != m_model.frames().constEnd())
                landing = QRectF(frame->center().x() - 24, frame->top() + 14, 48, 36);
            startWork(job, hit->tile);
            return landing;
        }
    }
    if (phase == NotchModel::Phase::idle || phase == NotchModel::Phase::sensing || phase == NotchModel::Phase::open)
        after(0.35, [this] { collapse(); });
    return std::nullopt;
}

void NotchDirector::startWork(const CatchJob& job, int tile)
{
    m_model.setPhase(NotchModel::Phase::working);
    m_model.setWorking(tile);
    m_model.setHovered(std::nullopt);
    m_workStarted = m_now;
    m_workJob = job;
    happened(QStringLiteral("drop"));

    const std::optional<ToolKit::ToolType> type = m_provider->tool(job.tool);
    if (!type || !type->runFileJob || job.job.opens) {
        // Nothing runs here (the tool would open its window): fold as a drop
        // outside the tiles does, rather than stay at work for ever.
        after(0.35, [this] { collapse(); });
        return;
    }
    const auto run = type->runFileJob;
    const QString jobId = job.job.id;
    const QList<QUrl> files = m_files;
    // A previous job is let go, not cancelled.
    m_work = Platform::LongTask::run([run, jobId, files]() -> std::optional<ToolKit::FileJobResult> {
        try {
            return run(jobId, files);
        } catch (const ToolKit::FileJobError&) {
            return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
    m_hasWork = true;
    m_waitingForWork = true;
}

void NotchDirector::collectWork()
{
    m_waitingForWork = false;
    QElapsedTimer waited;
    waited.start();
    // Whether the film has to stand still for the job: said only then.
    const bool waiting = m_hasWork && !m_work.isFinished();
    std::optional<ToolKit::FileJobResult> result;
    if (m_hasWork) {
        QFuture<std::optional<ToolKit::FileJobResult>> work = m_work;
        // A hung job must end the film, not hold it for ever; the wait owns its future.
        m_waitsForJob = waiting;
        const bool back =
            ToolKit::SelfTestWait::within(m_jobLimit, [work]() mutable { work.waitForFinished(); }, *m_jobClock);
        m_waitsForJob = false;
        if (!back) {
            m_stuckJob = m_workJob ? m_workJob->id() : QString();
            m_hasWork = false;
            return;
        }
        result = work.result();
    }
    if (waiting) {
        std::printf("film: the job took %.1f s more than the fill\n", waited.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    m_model.setFill(0.86);
    const double start = m_now;
    for (int i = 1; i <= 12; ++i) {
        after(i * 0.2 / 12, [this, start] {
            if (m_model.phase() != NotchModel::Phase::working)
                return;
            const double p = std::clamp((m_now - start) / 0.2, 0.0, 1.0);
            const double eased = (p == 0.0 || p == 1.0) ? p : FilmClock::bezier(p, 0, 0, 0.58, 1);
            m_model.setFill(0.86 + 0.14 * eased);
        });
    }
    const QString title = m_workJob ? m_workJob->job.title : QString();
    Picture picture;
    if (result && !result->files.isEmpty())
        picture = factsOf({result->files.first()}).picture;
    after(0.22, [this, result, title, picture] { finish(result, title, picture); });
}

void NotchDirector::finish(const std::optional<ToolKit::FileJobResult>& result, const QString& title,
                           const Picture& picture)
{
    m_lastResult = result;
    NotchResult shown;
    if (result) {
        shown.title = result->files.isEmpty() ? title : QFileInfo(result->files.first().toLocalFile()).fileName();
        shown.summary = result->summary;
        shown.detail = result->detail;
        shown.files = result->files;
        shown.picture = picture ? picture : m_model.facts().picture;
        shown.failed = false;
    } else {
        shown.title = QStringLiteral("That didn't work");
        shown.summary = QStringLiteral("Nothing was changed");
        shown.picture = m_model.facts().picture;
        shown.failed = true;
    }
    m_model.setResult(shown);
    m_model.setFace(NotchModel::Face::done);
    m_model.setPhase(NotchModel::Phase::done);
    after(0.24, [this] {
        if (m_model.face() == NotchModel::Face::done) {
            m_model.setWorking(std::nullopt);
            m_model.setFill(0);
        }
    });
    m_focusOn = false;
    move(Key::h, kDoneHeight, 0.34, 0.74);
    after(0.06, [this] { move(Key::w, kDoneWidth, 0.38, 0.70); });
    happened(QStringLiteral("done"));
}

void NotchDirector::collapse()
{
    m_model.setPhase(NotchModel::Phase::idle);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setDealt(false);
    m_focusOn = false;
    fold();
}

void NotchDirector::pullOut(const QPointF& point)
{
    if (m_model.phase() != NotchModel::Phase::done)
        return;
    m_model.setPhase(NotchModel::Phase::idle);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setDealt(false);
    m_focusOn = false;
    m_motion->place(std::nullopt, std::nullopt, NotchMath::Drop{point.x(), std::min<qreal>(point.y(), 122), 14});
    move(Key::dr, 0, 0.36, 0.60);
    fold();
    happened(QStringLiteral("pull"));
}

std::optional<QRectF> NotchDirector::spot(const QString& jobId, bool way) const
{
    const QList<NotchChoice>& choices = m_model.choices();
    const QHash<NotchTarget, QRectF>& frames = m_model.frames();
    for (int tile = 0; tile < choices.size(); ++tile) {
        const NotchChoice& choice = choices.at(tile);
        if (!way) {
            const bool carries = choice.job.id() == jobId ||
                                 std::any_of(choice.ways.begin(), choice.ways.end(),
                                             [&](const CatchJob& w) { return w.id() == jobId; });
            const auto frame = frames.constFind(NotchTarget::tileAt(tile));
            if (carries && frame != frames.constEnd())
                return *frame;
            continue;
        }
        for (int index = 0; index < choice.ways.size(); ++index) {
            if (choice.ways.at(index).id() != jobId)
                continue;
            const auto frame = frames.constFind(NotchTarget::wayAt(tile, index));
            if (frame != frames.constEnd())
                return *frame;
            break;  // only the tile's first way with that id counts
        }
    }
    return std::nullopt;
}

double NotchDirector::focus()
{
    return m_film.value(QStringLiteral("focus"), m_focusOn ? 1.0 : 0.0,
                        m_focusOn ? Platform::Curve::easeInOut(0.3) : Platform::Curve::easeInOut(0.2), 0, 0.0);
}

} // namespace Catch
