#include "Photrel/Batch/BatchModel.h"

#include "Platform/Desktop/FileViewer.h"

#include "Photrel/Batch/RunQueue.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Engine/StopFlag.h"
#include "Photrel/PhotrelTool.h"
#include "Platform/Desktop/FileViewer.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTimer>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace Photrel {
namespace {

Q_LOGGING_CATEGORY(batchLog, "com.tavrel.photrel.batch")

QString standardised(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

// Runs on the main thread unless the model has gone meanwhile.
template <typename Work>
void onMain(const QPointer<BatchModel>& model, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model, work = std::move(work)]() mutable {
            if (model)
                work(model.data());
        },
        Qt::QueuedConnection);
}

bool raised(const StopFlag* stop) { return stop && stop->stopped(); }

// The pictures of one folder, at any depth, in the file manager's order; a
// raised flag ends the walk at its next entry.
QList<FileItem> walk(const QString& folder, const StopFlag* stop)
{
    const QString root = QDir::cleanPath(folder);
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (raised(stop))
            return {};
        const QString path = it.next();
        // Earlier results live in "Converted" folders; never pick them up again.
        const QStringList parts = QDir(root).relativeFilePath(path).split(u'/');
        bool inConverted = false;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            inConverted = inConverted || parts[i] == u"Converted";
        if (inConverted || (parts.last() == u"Converted" && it.fileInfo().isDir()))
            continue;
        paths.append(path);
    }
    // The file manager's order: runs of digits compare as numbers. The C
    // locale has no collation of its own, so it sorts as English does.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    std::stable_sort(paths.begin(), paths.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });

    QList<FileItem> found;
    for (const QString& path : paths) {
        if (raised(stop))
            break;
        const QFileInfo info(path);
        if (info.isDir())
            continue;
        if (auto item = FileItem::make(QUrl::fromLocalFile(path)))
            found.append(*item);
    }
    return found;
}

} // namespace

int BatchModel::queueWidth(int cores) { return std::min(std::max(cores - 2, 2), 8); }

BatchModel::BatchModel(std::optional<ConvertSettings> settings, bool persist,
                       std::shared_ptr<ToolKit::DefaultsStore> store, QObject* parent)
    : QObject(parent), m_persist(persist), m_store(std::move(store)), m_scanStop(std::make_shared<StopFlag>()),
      m_queue(new QThreadPool)
{
    if (m_persist && !m_store)
        m_store = PhotrelTool::defaults();
    if (settings)
        m_settings = *settings;
    else if (m_persist)
        m_settings = ConvertSettings::read(*m_store);
    m_queue->setMaxThreadCount(queueWidth(QThread::idealThreadCount()));
    m_scanQueue.setMaxThreadCount(1);
    reveal = [](const QList<QUrl>& urls) { Platform::FileViewer::reveal(urls); };
}

BatchModel::~BatchModel()
{
    // A scan ends at its next entry; pictures not yet begun never begin.
    m_scanStop->raise();
    if (m_run)
        m_run->stop();
    m_scanQueue.waitForDone();
    if (m_queue->activeThreadCount() == 0) {
        delete m_queue;
        return;
    }
    // Conversions still writing finish without the model: the pool goes
    // once they are done (at the latest with the application).
    QThreadPool* pool = m_queue;
    pool->setParent(QCoreApplication::instance());
    auto* watch = new QTimer(pool);
    QObject::connect(watch, &QTimer::timeout, pool, [pool] {
        if (pool->activeThreadCount() == 0)
            pool->deleteLater();
    });
    watch->start(100);
}

void BatchModel::add(const QList<QUrl>& urls, std::function<void()> completion)
{
    if (urls.isEmpty())
        return;
    ++m_scans;
    emit changed();
    const QPointer<BatchModel> self(this);
    m_scanQueue.start([self, stop = m_scanStop, urls, completion = std::move(completion)] {
        Found found = findImages(urls, stop.get());
        if (stop->stopped()) {
            onMain(self, [](BatchModel* model) { model->dropScan(); });
            return;
        }
        onMain(self, [found = std::move(found), completion](BatchModel* model) { model->merge(found, completion); });
    });
}

BatchModel::Found BatchModel::findImages(const QList<QUrl>& urls, const StopFlag* stop)
{
    Found found;
    for (const QUrl& url : urls) {
        if (raised(stop))
            break;
        const QFileInfo info(standardised(url));
        if (info.isDir() && !info.isSymLink()) {
            found.items.append(walk(info.filePath(), stop));
            continue;
        }
        if (auto item = FileItem::make(url))
            found.items.append(*item);
        else
            ++found.leftOut;
    }
    return found;
}

void BatchModel::merge(const Found& found, const std::function<void()>& completion)
{
    --m_scans;
    QSet<QString> listed;
    for (const FileItem& item : m_items)
        listed.insert(standardised(item.url));
    qint64 kept = 0;
    for (const FileItem& item : found.items) {
        const QString path = standardised(item.url);
        if (listed.contains(path))
            continue;
        listed.insert(path);
        m_items.append(item);
        ++kept;
    }

    if (found.leftOut == 1)
        m_notice = QStringLiteral("1 file wasn't an image and was left out");
    else if (found.leftOut > 1)
        m_notice = QString::number(found.leftOut) + QStringLiteral(" files weren't images and were left out");
    else if (kept > 0)
        m_notice.reset();
    else if (!found.items.isEmpty())
        m_notice = QStringLiteral("Those images are already in the list");
    else
        m_notice = QStringLiteral("No images found there");

    qCInfo(batchLog).noquote() << QString::asprintf("Added %lld images, %lld in the list", kept,
                                                    static_cast<long long>(m_items.size()));
    emit changed();
    if (completion)
        completion();
}

void BatchModel::dropScan()
{
    --m_scans;
    emit changed();
}

void BatchModel::convertAll(const TrashAction& trash)
{
    if (m_isRunning)
        return;
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].hasOutput())
            positions.append(i);
    }
    if (positions.isEmpty())
        return;

    m_isRunning = true;
    m_isStopping = false;
    m_resetAfterRun = false;
    m_runFinished = 0;
    m_runTotal = positions.size();
    m_notice.reset();
    m_runSettings = m_settings;
    const auto reserver = std::make_shared<NameReserver>();

    QList<RunQueue::Job> jobs;
    for (qsizetype position : positions) {
        FileItem& item = m_items[position];
        item.state = FileItem::State::waiting;
        item.failure.clear();
        // The earlier result is written over only while it is still the file
        // this model wrote; anything put there since keeps its place.
        if (item.lastOutput) {
            const QFileInfo earlier(item.lastOutput->toLocalFile());
            if (!earlier.exists() || earlier.size() != item.lastOutputBytes
                || earlier.lastModified().toMSecsSinceEpoch() != item.lastOutputModified)
                item.lastOutput.reset();
        }
        jobs.append({item.id, item.url, item.lastOutput});
    }
    m_run = std::make_shared<RunQueue>(std::move(jobs));

    // One worker per lane of the pool, each taking the next picture when it
    // is free. A picture once taken is never cut short, so stopping leaves
    // only whole files; the ones not taken are handed back by stop().
    const QPointer<BatchModel> self(this);
    m_workers = std::min<qsizetype>(positions.size(), m_queue->maxThreadCount());
    for (qsizetype i = 0; i < m_workers; ++i) {
        m_queue->start([self, run = m_run, reserver, trash, settings = m_runSettings, converting = converting] {
            while (const auto job = run->next()) {
                onMain(self, [id = job->id](BatchModel* model) { model->markWorking(id); });
                if (converting)
                    converting();
                auto outcome = convert(job->url, settings, *reserver, job->lastOutput, trash);
                onMain(self, [id = job->id, outcome = std::move(outcome)](BatchModel* model) {
                    model->finish(id, outcome);
                });
            }
            // After its last report: the run ends once every worker is done.
            onMain(self, [](BatchModel* model) {
                --model->m_workers;
                model->settle();
            });
        });
    }
    emit changed();
    emit progressChanged();
}

void BatchModel::markWorking(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_items[index].state = FileItem::State::working;
    emit changed();
}

void BatchModel::finish(const QUuid& id, const Outcome<ConversionResult>& outcome)
{
    const qsizetype index = indexOf(id);
    if (index >= 0) {
        FileItem& item = m_items[index];
        if (!outcome.ok() && outcome.error().kind == ConvertError::Kind::stopped) {
            item.state = FileItem::State::waiting;
        } else if (!outcome.ok()) {
            item.state = FileItem::State::failed;
            item.failure = outcome.error().message();
            item.output.reset();
        } else {
            const ConversionResult& result = outcome.value();
            FileItem::Output output;
            output.url = result.outputURL;
            output.bytes = result.bytes;
            output.originalBytes = item.bytes;
            output.width = result.pixelWidth;
            output.height = result.pixelHeight;
            output.formatName = OutputFormats::name(m_runSettings.format);
            output.missedLimit = result.missedLimit;
            item.state = FileItem::State::done;
            item.failure.clear();
            item.output = output;
            if (m_runSettings.destination == Destination::replace) {
                item.bytes = result.bytes;
                item.width = result.pixelWidth;
                item.height = result.pixelHeight;
                item.formatName = output.formatName;
                item.url = result.outputURL;
                item.lastOutput.reset();
                item.replaced = true;
            } else {
                item.lastOutput = result.outputURL;
                const QFileInfo written(result.outputURL.toLocalFile());
                item.lastOutputBytes = written.size();
                item.lastOutputModified = written.lastModified().toMSecsSinceEpoch();
            }
        }
    }

    ++m_runFinished;
    settle();
}

void BatchModel::settle()
{
    if (m_isRunning && m_runFinished >= m_runTotal && m_workers == 0) {
        m_isRunning = false;
        m_isStopping = false;
        qCInfo(batchLog).noquote() << QString::asprintf("Batch finished: %lld converted, %lld failed",
                                                        static_cast<long long>(std::count_if(
                                                            m_items.begin(), m_items.end(),
                                                            [](const FileItem& each) { return each.hasOutput(); })),
                                                        failedCount());
        if (m_resetAfterRun) {
            m_resetAfterRun = false;
            resetResults();
        }
    }
    emit changed();
    emit progressChanged();
}

void BatchModel::stop()
{
    if (!m_isRunning || m_isStopping)
        return;
    m_isStopping = true;
    // The pictures no worker has taken go back at once; the run then waits
    // only for the ones being written.
    const QList<QUuid> unbegun = m_run ? m_run->stop() : QList<QUuid>();
    for (const QUuid& id : unbegun) {
        const qsizetype index = indexOf(id);
        if (index >= 0)
            m_items[index].state = FileItem::State::waiting;
    }
    m_runFinished += unbegun.size();
    settle();
}

void BatchModel::apply(const ConvertSettings& settings)
{
    const bool same = settings == m_settings;
    m_settings = settings;
    emit changed();
    if (same)
        return;
    if (m_persist && m_store)
        m_settings.save(*m_store);
    // A run in progress keeps its own copy; its results are stale once it ends.
    if (m_isRunning)
        m_resetAfterRun = true;
    resetResults();
}

void BatchModel::resetResults()
{
    if (m_isRunning)
        return;
    if (std::all_of(m_items.begin(), m_items.end(),
                    [](const FileItem& item) { return item.state == FileItem::State::waiting || item.replaced; }))
        return;
    for (FileItem& item : m_items) {
        if (item.replaced)
            continue;
        item.state = FileItem::State::waiting;
        item.output.reset();
        item.failure.clear();
    }
    m_runFinished = 0;
    m_runTotal = 0;
    emit changed();
    emit progressChanged();
}

void BatchModel::forgetReplaceDestination()
{
    if (m_isRunning || m_settings.destination != Destination::replace)
        return;
    ConvertSettings settings = m_settings;
    settings.destination = Destination::subfolder;
    apply(settings);
}

void BatchModel::remove(const QUuid& id)
{
    if (m_isRunning)
        return;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_items.removeAt(index);
    emit changed();
}

void BatchModel::clear()
{
    if (m_isRunning)
        return;
    m_items.clear();
    m_notice.reset();
    m_runFinished = 0;
    m_runTotal = 0;
    emit changed();
    emit progressChanged();
}

qint64 BatchModel::pendingCount() const
{
    return std::count_if(m_items.begin(), m_items.end(), [](const FileItem& item) { return !item.hasOutput(); });
}

qint64 BatchModel::failedCount() const
{
    return std::count_if(m_items.begin(), m_items.end(),
                         [](const FileItem& item) { return item.state == FileItem::State::failed; });
}

qint64 BatchModel::totalBytes() const
{
    qint64 total = 0;
    for (const FileItem& item : m_items)
        total += item.bytes;
    return total;
}

QList<FileItem::Output> BatchModel::outputs() const
{
    QList<FileItem::Output> list;
    for (const FileItem& item : m_items) {
        if (item.output)
            list.append(*item.output);
    }
    return list;
}

QList<QUrl> BatchModel::revealSelection() const
{
    QList<QUrl> files;
    QList<QUrl> folders;
    QSet<QString> seen;
    for (const FileItem::Output& output : outputs()) {
        files.append(output.url);
        const QString folder = QFileInfo(output.url.toLocalFile()).absolutePath();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(QUrl::fromLocalFile(folder));
        }
    }
    return folders.size() < 7 ? files : folders;
}

void BatchModel::revealOutputs() const
{
    const QList<QUrl> selection = revealSelection();
    if (!selection.isEmpty() && reveal)
        reveal(selection);
}

void BatchModel::tearDown()
{
    // Nothing is waited for here: the ones under way write their files to
    // the end, and their reports reach the model later through the event
    // loop, or are dropped when the model has gone by then.
    m_scanStop->raise();
    stop();
}

bool BatchModel::isBusy() const { return m_queue->activeThreadCount() > 0; }

void BatchModel::finishWriting() { m_queue->waitForDone(); }

void BatchModel::setNotice(const std::optional<QString>& notice)
{
    m_notice = notice;
    emit changed();
}

void BatchModel::showSample(const QList<FileItem>& items, qint64 runFinished, qint64 runTotal, bool running)
{
    m_items = items;
    m_runFinished = runFinished;
    m_runTotal = runTotal;
    m_isRunning = running;
    m_isStopping = false;
    emit changed();
    emit progressChanged();
}

qsizetype BatchModel::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return i;
    }
    return -1;
}

} // namespace Photrel
