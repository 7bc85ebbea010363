#include "Platform/Files/FolderWorkersWatch.h"

#include <QtConcurrent/QtConcurrentRun>

namespace Platform {

FolderWorkersWatch::FolderWorkersWatch(const QString& folder, Told told, std::optional<qint64> source)
    : m_folder(FolderWorkers::madeNow(folder)),
      m_told(std::move(told)),
      m_source(source),
      m_found(std::make_unique<QFutureWatcher<Found>>())
{
    m_thread.setMaxThreadCount(1);
    QObject::connect(m_found.get(), &QFutureWatcherBase::finished, [this] { looked(m_found->result()); });
    // Where the source stands now, before it is asked for anything: an
    // archive it opens to answer (file-roller extracts before it says "S")
    // is then told from what it held before. Only its own descriptors are
    // read here, none of its files.
    if (m_folder && m_source)
        m_sourceSeen = FolderWorkers::source(*m_folder, *m_source);
}

FolderWorkersWatch::~FolderWorkersWatch()
{
    m_stop->store(true);
    m_found.reset();
    m_thread.waitForDone();
}

bool FolderWorkersWatch::look()
{
    if (m_looking || !m_folder)
        return false;
    m_looking = true;
    m_found->setFuture(
        QtConcurrent::run(&m_thread, [folder = *m_folder, source = m_source, before = m_sourceSeen, stop = m_stop] {
            Found found;
            found.workers = FolderWorkers::look(folder, *stop);
            if (source)
                found.source = FolderWorkers::source(folder, *source, before);
            return found;
        }));
    return true;
}

void FolderWorkersWatch::looked(const Found& looked)
{
    m_looking = false;
    const QList<FolderWorkers::Worker>& workers = looked.workers;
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
    // The same process as the look before (a number taken again is
    // another): one that opened an archive since, or read on in one, is
    // extracting for the drop; from then on, whatever it computes is its
    // decoding (a member it skips to reach the next, read long before).
    if (looked.source && m_sourceSeen && looked.source->startTick == m_sourceSeen->startTick) {
        const FolderWorkers::Source& now = *looked.source;
        const bool onArchive = ProcessFileReads::openedOrReadOn(m_sourceSeen->reading, now.reading, now.archives());
        m_sourceExtracts = m_sourceExtracts || onArchive;
        found.headway = found.headway || onArchive ||
                        (m_sourceExtracts && now.processorTicks > m_sourceSeen->processorTicks);
    }
    m_sourceSeen = looked.source;
    // Whoever hears may end the watch: nothing of it is touched after.
    if (const Told told = m_told)
        told(found);
}

} // namespace Platform
