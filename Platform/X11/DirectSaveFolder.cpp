#include "Platform/X11/DirectSaveFolder.h"

#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/FolderListing.h"
#include "Platform/Files/FolderWorkersWatch.h"

#include <QTimer>

#include <utility>

namespace Platform::X11 {
namespace {

QString unnamedWords()
{
    return QStringLiteral("The program saved a file whose name is not UTF-8 text, which cannot be passed on, so "
                          "none of its files were taken.");
}

QString linkedFileWords()
{
    return QStringLiteral("The program handed over a file that also has another name elsewhere on the disk, "
                          "so it was not taken.");
}

QString tooDeepWords()
{
    return QStringLiteral("The program saved a folder nested too deeply to be taken: its innermost files lie past "
                          "the longest path the system can name.");
}

QString partWords()
{
    return QStringLiteral("Only part of the files came: the program did not finish saving them in time.");
}

QString missingWords() { return QStringLiteral("The program said it saved the file, but it is not there."); }

QString neverCameWords() { return QStringLiteral("The program said it saved the file, but it never came."); }

QString stalledWords()
{
    return QStringLiteral("The program extracting the files stopped making progress: it read nothing and did no work "
                          "for a long while (it may be waiting for an answer, or for a disk or share that stopped), "
                          "so none of its files were taken.");
}

} // namespace

DirectSaveFolder::DirectSaveFolder(const QString& folder, Scheduler* scheduler, Told told, std::optional<qint64> source)
    : m_folder(folder), m_scheduler(scheduler), m_told(std::move(told))
{
    m_arrivals = std::make_unique<FolderArrivals>(m_folder, FolderArrivals::Told{[this] { changed(); }, [this] {
                                                      if (!m_over && m_told.headway)
                                                          m_told.headway();
                                                  }});
    if (!m_arrivals->isWatching())
        m_arrivals.reset();
    m_takeNext = std::make_unique<QTimer>();
    m_takeNext->setSingleShot(true);
    m_takeNext->setInterval(0);
    QObject::connect(m_takeNext.get(), &QTimer::timeout, [this] { takeOn(); });
    // Made with the watch: a program started before it is at work for no drop of ours.
    m_workers = std::make_unique<FolderWorkersWatch>(
        m_folder,
        FolderWorkersWatch::Told{[this](const FolderWorkersWatch::Looked& found) { looked(found.atWork, found.headway); },
                                 [this](bool headway) { sourceLooked(headway); }, [this] { marked(); }},
        source);
    // A source that extracts inside itself may decode long before it
    // answers: its process is looked at from the ask, and marked where it
    // stands before it is asked (FolderWorkersWatch).
    if (source) {
        lookNow();
        armLook();
    }
}

bool DirectSaveFolder::isMarked() const { return m_workers->isMarked(); }

void DirectSaveFolder::marked()
{
    if (m_over)
        return;
    // Looked at once from where it stands, as every second after.
    lookNow();
    if (const auto marked = m_told.marked)
        marked();
}

void DirectSaveFolder::sourceLooked(bool headway)
{
    if (!m_over && headway && m_told.headway)
        m_told.headway();
}

DirectSaveFolder::~DirectSaveFolder() { stop(); }

bool DirectSaveFolder::saved()
{
    // Without a watch, whatever is there when the source says it saved.
    if (!m_arrivals)
        return take(DirectSaveTake::Taking::whatever, false, Then::missing);
    // What the kernel told before the answer came: a source that writes
    // first and then answers has written its files whole by now, and they
    // are taken at once when it stopped writing a moment ago; one that
    // answers first and writes on is waited for. Unless more came than the
    // kernel could tell: what was read from the folder instead is taken
    // only once nothing has been written in it for a moment. A file that
    // already has another name is not one being written.
    m_arrivals->drain();
    const double quiet = m_scheduler->clock().seconds() - m_lastChange;
    const bool quick = !m_arrivals->overflowed() && quiet >= settleSeconds && !isUnderWay();
    return take(quick ? DirectSaveTake::Taking::finished : DirectSaveTake::Taking::none, true, Then::waitOn);
}

void DirectSaveFolder::wait()
{
    if (m_over || !m_arrivals)
        return;
    m_waiting = true;
    armLook();
    if (m_arrivals->hasWritten() || m_arrivals->isWriting() || m_arrivals->isReading()) {
        if (m_arrivals->overflowed())
            m_lastChange = m_scheduler->clock().seconds();
        armSettle(Scheduler::leftOf(settleSeconds, m_scheduler->clock().seconds() - m_lastChange));
    }
}

bool DirectSaveFolder::isUnderWay() const
{
    return m_arrivals && (m_arrivals->isWriting() || m_arrivals->isReading() || m_arrivals->isBehind() || m_atWork);
}

bool DirectSaveFolder::isLooking() const { return m_workers && m_workers->isLooking(); }

bool DirectSaveFolder::take(DirectSaveTake::Taking taking, bool refuseLinked, Then then)
{
    m_take = std::make_unique<DirectSaveTake>(m_folder, m_arrivals.get(), taking, refuseLinked);
    m_taking = taking;
    m_then = then;
    takeOn();
    return m_over;
}

void DirectSaveFolder::takeOn()
{
    if (!m_take || m_over)
        return;
    // A part of a frame a turn, the event loop going on between.
    std::optional<DirectSaveTake::Outcome> outcome = m_take->lookFor(FolderListing::turnNanoseconds);
    if (!outcome) {
        m_takeNext->start();
        return;
    }
    m_take.reset();
    switch (outcome->ending) {
    case DirectSaveTake::Ending::taken:
        end(outcome->files, QString());
        return;
    case DirectSaveTake::Ending::unnamed:
        end({}, unnamedWords());
        return;
    case DirectSaveTake::Ending::linked:
        end({}, linkedFileWords());
        return;
    case DirectSaveTake::Ending::none:
        break;
    }
    nothingTaken();
}

void DirectSaveFolder::nothingTaken()
{
    switch (m_then) {
    case Then::waitOn:
    case Then::nothing:
        break;
    case Then::doubt: {
        // A file still being written: the source goes on, and its next
        // change starts the wait again (the limit ends one gone quiet for
        // good). What is there (a hidden or partial name, an empty file)
        // may yet be renamed or written: it is taken only once the folder
        // has stayed quiet far longer.
        if (m_arrivals->isWriting())
            break;
        const double quiet = m_scheduler->clock().seconds() - m_lastChange;
        if (quiet >= doubtSeconds) {
            take(DirectSaveTake::Taking::whatever, false, Then::nothing);
            return;
        }
        if (m_settle == 0)
            armSettle(Scheduler::leftOf(doubtSeconds, quiet));
        break;
    }
    case Then::limit:
        end({}, neverCameWords());
        return;
    case Then::missing:
        end({}, missingWords());
        return;
    }
    // A settle that came while it looked is made now, on what is there.
    if (std::exchange(m_settleWaits, false))
        settled();
}

void DirectSaveFolder::dropTake()
{
    m_take.reset();
    m_settleWaits = false;
    if (m_takeNext)
        m_takeNext->stop();
}

void DirectSaveFolder::changed()
{
    if (m_over)
        return;
    ++m_changes;
    m_lastChange = m_scheduler->clock().seconds();
    // What a take was looking over is not what the source left: one made
    // on a quiet folder waits for the next quiet; at the answer, the files
    // with another name are still refused, on the next turn.
    if (m_take && m_taking != DirectSaveTake::Taking::none && m_then != Then::limit && m_then != Then::missing) {
        const bool answer = m_then == Then::waitOn;
        dropTake();
        if (answer) {
            m_taking = DirectSaveTake::Taking::none;
            m_take = std::make_unique<DirectSaveTake>(m_folder, m_arrivals.get(), DirectSaveTake::Taking::none, true);
            m_takeNext->start();
        }
    }
    if (!m_waiting)
        return;
    // The settle timer, once armed, runs on until the folder has been quiet
    // long enough; one armed for the long wait of a doubtful file is brought
    // forward, as what the change made may be finished.
    if (m_settle != 0 && m_settleDue > m_lastChange + settleSeconds) {
        m_scheduler->cancel(m_settle);
        m_settle = 0;
    }
    if (m_settle == 0)
        armSettle(settleSeconds);
}

void DirectSaveFolder::armSettle(double seconds)
{
    m_settleDue = m_scheduler->clock().seconds() + seconds;
    m_settle = m_scheduler->after(seconds, [this] {
        m_settle = 0;
        settled();
    });
}

void DirectSaveFolder::settled()
{
    if (m_over || !m_waiting)
        return;
    // What the kernel has told since counts too: a rename just done is seen.
    m_arrivals->drain();
    if (m_over)
        return;
    // What is there is being looked over already: its end makes the choice again.
    if (m_take) {
        m_settleWaits = true;
        return;
    }
    const double quiet = m_scheduler->clock().seconds() - m_lastChange;
    if (quiet < settleSeconds) {
        if (m_settle == 0)
            armSettle(Scheduler::leftOf(settleSeconds, quiet));
        return;
    }
    // Folders that came are still being read, or the kernel's news: the
    // end of the reading is a change, which starts the wait again.
    if (m_arrivals->isReading() || m_arrivals->isBehind())
        return;
    if (m_arrivals->holdsTooDeep()) {
        end({}, tooDeepWords());
        return;
    }
    // Nothing there yet: the next change starts the wait again.
    if (!m_arrivals->hasWritten())
        return;
    // The program that writes the set may still be at work for it (an
    // extractor decoding a member it skips, however long it writes
    // nothing): only a look begun after the folder's last change tells that
    // it is not. Else what is there waits for the next look, before any of
    // it is walked.
    const bool fresh = m_lastLook && *m_lastLook == m_changes;
    if (!fresh || m_atWork) {
        m_choiceWaits = true;
        // One found at work is looked at again on the round once a second.
        if (!fresh)
            lookNow();
        return;
    }
    take(DirectSaveTake::Taking::finished, false, Then::doubt);
}

void DirectSaveFolder::armLook()
{
    if (m_look != 0 || m_over)
        return;
    m_look = m_scheduler->after(settleSeconds, [this] {
        m_look = 0;
        lookNow();
        armLook();
    });
}

void DirectSaveFolder::lookNow()
{
    if (m_over || !m_workers)
        return;
    // The look at the source starts beside the one at the folder, or
    // waits for the round after its own look ends.
    const quint64 begun = m_changes;
    if (m_workers->look())
        m_lookBegun = begun;
}

quint64 DirectSaveFolder::looksEnded() const { return m_workers ? m_workers->looksEnded() : 0; }

void DirectSaveFolder::looked(bool atWork, bool headway)
{
    if (m_over)
        return;
    m_atWork = atWork;
    m_lastLook = m_lookBegun;
    if (headway && m_told.headway)
        m_told.headway();
    if (m_over || !std::exchange(m_choiceWaits, false))
        return;
    // The choice is made again, on what the folder holds now.
    settled();
}

void DirectSaveFolder::limitPassed()
{
    if (m_over)
        return;
    // What the source ended with, doubtful or not, rather than nothing; but
    // never a part of the set as if it were all of it.
    drain();
    if (m_over)
        return;
    dropTake();
    if (m_arrivals && m_arrivals->holdsTooDeep())
        end({}, tooDeepWords());
    else if (m_arrivals && m_atWork)
        end({}, stalledWords());
    else if (m_arrivals && m_arrivals->hasWritten() && isUnderWay())
        end({}, partWords());
    else if (!m_arrivals)
        end({}, neverCameWords());
    else
        take(DirectSaveTake::Taking::whatever, false, Then::limit);
}

void DirectSaveFolder::drain()
{
    if (m_arrivals)
        m_arrivals->drain();
}

bool DirectSaveFolder::isReading() const
{
    return m_take || (m_arrivals && (m_arrivals->isReading() || m_arrivals->isBehind()));
}

void DirectSaveFolder::stop()
{
    m_over = true;
    dropTake();
    // Nothing more is taken from the folder: its watch goes back to the user
    // now, not with the receipt on a later turn, so a great many receipts
    // ended at once never hold more than a few.
    if (m_arrivals)
        m_arrivals->stopWatching();
    if (m_settle != 0) {
        m_scheduler->cancel(m_settle);
        m_settle = 0;
    }
    if (m_look != 0) {
        m_scheduler->cancel(m_look);
        m_look = 0;
    }
}

void DirectSaveFolder::end(const QList<QUrl>& files, const QString& why)
{
    if (m_over)
        return;
    stop();
    if (const auto ended = m_told.ended)
        ended(files, why);
}

} // namespace Platform::X11
