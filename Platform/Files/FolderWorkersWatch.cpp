#include "Platform/Files/FolderWorkersWatch.h"

#include <QThread>

#include <algorithm>

namespace Platform {
namespace {

// Every watch's looks at /proc: a look takes a tenth of a second of one
// processor at most, so a thread for each processor keeps up with many
// receipts at once.
LooseThreads::Lane& procLooks()
{
    static LooseThreads::Lane lane("receipt looks at /proc", std::max(2, QThread::idealThreadCount()));
    return lane;
}

// Every watch's looks at its source's files, and the disks and shares they
// are reading from now. A look may be stuck on a share for good, holding a
// thread and the descriptors it opened, but only one for each share: the
// looks after it leave that share's files for later (BusyDevices), so the
// lane's other threads go on with files on healthy disks.
struct SourceLooks {
    LooseThreads::Lane lane{"receipt looks at a source's files", 4};
    // Held by each look too: one stuck outlives the end of the run.
    const std::shared_ptr<BusyDevices> reading = std::make_shared<BusyDevices>();
};

SourceLooks& sourceLooks()
{
    static SourceLooks looks;
    return looks;
}

} // namespace

FolderWorkersWatch::FolderWorkersWatch(const QString& folder, Told told, std::optional<qint64> source)
    : m_folder(FolderWorkers::madeNow(folder)), m_told(std::move(told)), m_source(source),
      m_procLooks(procLooks()), m_sourceLooks(sourceLooks().lane)
{
    if (!m_folder || !m_source)
        return;
    // Where the source stands now, before it is asked for anything: an
    // archive it opens to answer (file-roller extracts before it says "S")
    // is then told from what it held before. Only its folder of /proc is
    // read for this, none of its files.
    m_marked = false;
    m_procLooks.start([folder = *m_folder, pid = *m_source] { return FolderWorkers::source(folder, pid); },
                    [this](std::optional<FolderWorkers::Source> mark) {
                        m_sourceSeen = std::move(mark);
                        m_marked = true;
                        if (const auto marked = m_told.marked)
                            marked();
                    });
}

FolderWorkersWatch::~FolderWorkersWatch() { m_stop->store(true); }

bool FolderWorkersWatch::look()
{
    if (!m_folder)
        return false;
    const bool sourceStarts = m_source && m_marked && !m_lookingAtSource;
    if (sourceStarts)
        startSourceLook();
    if (m_lookingAtFolder)
        return false;
    m_lookingAtFolder = true;
    m_roundHasSource = sourceStarts;
    m_procLooks.start([folder = *m_folder, stop = m_stop] { return FolderWorkers::look(folder, *stop); },
                    [this](QList<FolderWorkers::Worker> workers) { folderLooked(workers); });
    return true;
}

void FolderWorkersWatch::startSourceLook()
{
    m_lookingAtSource = true;
    m_sourceLooks.start(
        [folder = *m_folder, pid = *m_source, before = m_sourceSeen, reading = sourceLooks().reading] {
            return FolderWorkers::source(folder, pid, before, reading.get());
        },
        [this](std::optional<FolderWorkers::Source> found) { sourceLooked(std::move(found)); });
}

void FolderWorkersWatch::folderLooked(const QList<FolderWorkers::Worker>& workers)
{
    m_lookingAtFolder = false;
    Looked found;
    found.atWork = !workers.isEmpty();
    QHash<QPair<qint64, quint64>, QPair<quint64, quint64>> seen;
    for (const FolderWorkers::Worker& worker : workers) {
        const QPair<qint64, quint64> who{worker.pid, worker.startTick};
        const QPair<quint64, quint64> got{worker.readBytes, worker.processorTicks};
        // One not seen before started since the folder was made: whatever it has done, it did for the drop.
        const auto before = m_seen.constFind(who);
        const QPair<quint64, quint64> was = before == m_seen.cend() ? QPair<quint64, quint64>{0, 0} : *before;
        found.headway = found.headway || got.first > was.first || got.second > was.second;
        seen.insert(who, got);
    }
    m_seen = std::move(seen);
    // The round ends with its look at the source, when that is still under way.
    if (m_roundHasSource && m_lookingAtSource)
        m_roundWaitsForSource = true;
    else
        ++m_looksEnded;
    // Whoever hears may end the watch: nothing of it is touched after.
    if (const auto told = m_told.folder)
        told(found);
}

void FolderWorkersWatch::sourceLooked(std::optional<FolderWorkers::Source> source)
{
    m_lookingAtSource = false;
    if (std::exchange(m_roundWaitsForSource, false))
        ++m_looksEnded;
    bool headway = false;
    // The same process as the look before (a number taken again is
    // another): one that read into an archive since, opened anew or held
    // before, is extracting for the drop, as is one that opened one; from
    // then on, its computing is its decoding (a member it skips to reach
    // the next, read long before). A file put off at the look before is
    // judged from where it stood before it was due.
    if (source && m_sourceSeen && source->startTick == m_sourceSeen->startTick) {
        FolderWorkers::Source& now = *source;
        const QSet<ProcessFileReads::OpenFile> archives = now.archives();
        const ProcessFileReads::Places since = m_sourceSeen->judged();
        const bool readOn = ProcessFileReads::readInto(since, now.reading, archives);
        const bool extracted = m_sourceExtracts;
        m_sourceExtracts = m_sourceExtracts || readOn || ProcessFileReads::openedOrReadOn(since, now.reading, archives);
        // Carried on at every look, so a run that began before it extracts
        // counts whole; its share of the processor counts from the look that
        // found it extracting on.
        const bool computed = ThreadRuns::computed(m_sourceSeen->runs, now.runs, extracted);
        headway = readOn || (m_sourceExtracts && computed);
    }
    m_sourceSeen = std::move(source);
    if (const auto told = m_told.source)
        told(headway);
}

} // namespace Platform
