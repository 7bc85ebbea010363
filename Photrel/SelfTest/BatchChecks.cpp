/*
 * Runs the batch converter end to end on real files: it fills a folder, lists it, converts it,
 * changes a setting, converts again, stops a third run and looks at what is left on disk. One
 * model and one folder serve all the steps, so each builds on the state the step before it left,
 * and their order matters. Waiting is done by turning the event loop through waitWhile, which also
 * keeps the main thread's ticker and the model's callbacks going. Failed expectations become lines
 * in the log, while trouble in setting up the files is thrown.
 */
#include "Photrel/Batch/BatchModel.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TickRecord.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace Photrel::SelfTest {

// Tests the condition about every 5 ms and returns whether it still holds, so true means the time
// ran out. The condition is called again for the result, even if it was false at once, and must
// bear repeated calls.
bool waitWhile(const std::function<bool()>& holds, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (holds() && !deadline.hasExpired()) {
        // Sleeps in the event loop rather than spinning, so the workers keep the cores.
        QEventLoop turn;
        // Guarantees that the turn ends even when no other event arrives; without it exec() could
        // block past the deadline.
        QTimer::singleShot(5, &turn, &QEventLoop::quit);
        turn.exec();
    }
    return holds();
}

namespace {

// Three minutes for each wait, not for the whole group. When it runs out the next check fails
// instead of the run hanging.
constexpr int kBatchWaitMs = 180'000;

int workingCount(const BatchModel& model)
{
    return int(std::count_if(model.items().begin(), model.items().end(),
                             [](const FileItem& item) { return item.state == FileItem::State::working; }));
}

// Every entry of a folder, hidden ones too; throws when it cannot be listed.
QStringList batchEntries(const QString& folder)
{
    // entryList gives an empty list for a missing folder too, which would look like a folder with
    // nothing in it.
    const QDir dir(folder);
    if (!dir.exists())
        throw ToolKit::FileJobError(QStringLiteral("Couldn't list ") + folder);
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Being a set, it folds equal paths into one, so a size of 120 shows that 120 outputs all have
// different paths.
QSet<QString> outputPaths(const BatchModel& model)
{
    QSet<QString> paths;
    for (const FileItem::Output& output : model.outputs())
        paths.insert(output.url.toLocalFile());
    return paths;
}

} // namespace

// Throws FileJobError when the test files can't be made or a folder can't be listed; the remaining
// steps are then skipped.
void runBatchChecks(const QString& scratch, const QUrl& photo, const QUrl& cutout, const QUrl& broken, CheckLog& log)
{
    // 1. 120 copies and one broken file.
    const QString batch = QDir(scratch).filePath(QStringLiteral("batch"));
    if (!QDir().mkpath(batch))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + batch);
    for (int i = 0; i < 120; ++i) {
        // Even numbers copy the photo and odd ones the cut-out, 60 of each: image-000 is a photo,
        // image-001 a cut-out, each with its source's own suffix.
        const QUrl& source = i % 2 == 0 ? photo : cutout;
        const QString name = QString::asprintf("image-%03d.", i) + QFileInfo(source.toLocalFile()).suffix();
        // QFile::copy refuses to overwrite, so files left in the folder by an earlier run end the
        // group here.
        if (!QFile::copy(source.toLocalFile(), QDir(batch).filePath(name)))
            throw ToolKit::FileJobError(QStringLiteral("Couldn't copy ") + source.toLocalFile());
    }
    if (!QFile::copy(broken.toLocalFile(), QDir(batch).filePath(QStringLiteral("broken.jpg"))))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't copy ") + broken.toLocalFile());
    const QString converted = QDir(batch).filePath(QStringLiteral("Converted"));

    // 2. Dropped as a folder.
    ConvertSettings settings;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 500;
    BatchModel model(settings, false);
    // Listing reports back through a callback; the wait below turns the event loop until it has
    // come.
    bool listed = false;
    model.add({QUrl::fromLocalFile(batch)}, [&listed] { listed = true; });
    waitWhile([&] { return !listed; }, kBatchWaitMs);
    log.check(QStringLiteral("batch: 121 files from a dropped folder are listed"), listed && model.items().size() == 121,
              QString::number(model.items().size()) + QStringLiteral(" listed"));

    // 3. The first run, with the pause probe on the main thread and every
    // conversion's thread noted.
    QThread* const mainThread = QThread::currentThread();
    // Atomic because the hook below is called on whichever thread converts, several at a time.
    std::atomic<int> conversions = 0;
    std::atomic<int> onMainThread = 0;
    model.converting = [mainThread, &conversions, &onMainThread] {
        ++conversions;
        if (QThread::currentThread() == mainThread)
            ++onMainThread;
    };
    TickRecord probe;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&probe] { probe.noteTick(); });
    // Started before convertAll, so that the time spent starting the run counts as well. The
    // ticker fires only while waitWhile turns the event loop, so a blocked main thread shows as a
    // long gap.
    probe.start();
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    model.convertAll();
    int most = 0;
    waitWhile(
        [&] {
            // Sampled at each turn of the wait, so a peak between two samples goes unseen: the
            // true number is at least this.
            most = std::max(most, workingCount(model));
            return model.isRunning();
        },
        kBatchWaitMs);
    most = std::max(most, workingCount(model));
    ticker.stop();
    // Later runs go without the note: the counters are this step's.
    model.converting = {};
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const qsizetype outputs = model.outputs().size();
    // The failed file counts as finished: 120 converted and 1 failed make 121.
    log.check(QStringLiteral("batch: finishes, 120 converted and the broken one reported, not fatal"),
              !model.isRunning() && outputs == 120 && model.failedCount() == 1 && model.runFinished() == 121,
              QString::asprintf("%d converted, %d failed, %.2fs", int(outputs), int(model.failedCount()), elapsed));

    // 4 and 5.
    log.check(QStringLiteral("batch: several files convert at once"), most > 1,
              QStringLiteral("up to ") + QString::number(most) + QStringLiteral(" at a time"));
    // The main thread stays free when no conversion runs on it and it never
    // works a quarter of a second on end between two ticks; its own processor
    // time is held to that, since on a busy machine the wall clock between
    // two ticks also counts the waits for a core. The longest pause is shown.
    const double longestMs = double(probe.longestNs) / 1e6;
    const double busiestMs = probe.busiest * 1000;
    // The first and last conditions keep the check from passing when the hook was never called or
    // the probe hardly ticked.
    log.check(QStringLiteral("batch: the main thread stays free while converting"),
              conversions > 0 && onMainThread == 0 && Platform::ProcessorClock::within(probe.busiest, 0.25)
                  && probe.ticks > 3,
              QString::asprintf("longest pause %.0f ms over %d ticks; the main thread busy %.0f ms at most, "
                                "%d of %d conversions on it",
                                longestMs, probe.ticks, busiestMs, int(onMainThread), int(conversions)));

    // 6.
    const QSet<QString> firstPaths = outputPaths(model);
    {
        bool good = firstPaths.size() == 120;
        for (const FileItem::Output& output : model.outputs()) {
            try {
                const Inspection seen = inspect(output.url);
                // The size on disk must equal the size the model reports, besides the 500 px asked
                // for in step 2.
                good = good && seen.decoded && std::max(seen.width, seen.height) == 500 && fileSize(output.url) == output.bytes;
            } catch (const ToolKit::FileJobError&) {
                good = false;
            }
        }
        log.check(QStringLiteral("batch: every output exists, is distinct, decodes and is 500 px on its longest side"), good);
    }

    // 7.
    {
        // The batch folder should hold 120 copies, the broken file and the “Converted” folder: 122
        // entries, of which 121 are originals.
        const qsizetype results = batchEntries(converted).size();
        const qsizetype all = batchEntries(batch).size();
        log.check(QStringLiteral("batch: results are in “Converted”, originals still in place"), results == 120 && all == 122,
                  QString::number(results) + QStringLiteral(" converted, ") + QString::number(all - 1)
                      + QStringLiteral(" originals"));
    }

    // 8.
    ConvertSettings lower = model.settings();
    lower.quality = 0.3;
    model.apply(lower);
    // The broken file goes back to pending too, hence 121 and not 120.
    log.check(QStringLiteral("batch: changing a setting clears the old results"),
              model.pendingCount() == 121 && model.outputs().isEmpty());

    // 9.
    model.convertAll();
    waitWhile([&] { return model.isRunning(); }, kBatchWaitMs);
    {
        const qsizetype results = batchEntries(converted).size();
        // Had the second run written beside the first, there would be more than 120 entries or
        // other paths.
        log.check(QStringLiteral("batch: converting again replaces the first run's files"),
                  !model.isRunning() && results == 120 && outputPaths(model) == firstPaths,
                  QString::number(results) + QStringLiteral(" files in “Converted”"));
    }

    // 10.
    ConvertSettings middle = model.settings();
    // A new value again, so the old results are cleared and the third run has work to do.
    middle.quality = 0.6;
    model.apply(middle);
    model.convertAll();
    // Called before the event loop turns again, to catch the run with most of its files
    // unfinished.
    model.stop();
    waitWhile([&] { return model.isRunning(); }, kBatchWaitMs);
    {
        const qsizetype done = model.outputs().size();
        const qsizetype waiting = std::count_if(model.items().begin(), model.items().end(),
                                                [](const FileItem& item) { return item.state == FileItem::State::waiting; });
        // The three counts must add up to all 121 rows, so a row stuck in the working state fails
        // the check.
        log.check(QStringLiteral("batch: Stop ends the run cleanly, unfinished images go back to waiting"),
                  done < 120 && !model.isRunning() && done + waiting + model.failedCount() == 121,
                  QString::number(done) + QStringLiteral(" done, ") + QString::number(waiting) + QStringLiteral(" waiting"));
    }

    // 11.
    {
        // Names that begin with a dot are taken for unfinished files. This comes after the stopped
        // run, the likeliest to leave one.
        QStringList hidden;
        for (const QString& name : batchEntries(converted))
            if (name.startsWith(u'.'))
                hidden.append(name);
        log.check(QStringLiteral("batch: no half-written files left behind"), hidden.isEmpty(), hidden.join(QStringLiteral(", ")));
    }
}

} // namespace Photrel::SelfTest
