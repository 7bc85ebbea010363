#pragma once

#include "Photrel/Batch/FileItem.h"
#include "Photrel/Engine/Convert.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace ToolKit {
class DefaultsStore;
}

namespace Photrel {

class RunQueue;
class StopFlag;

// The state behind the converter's window: the pictures gathered, the
// settings they will be converted with, and one batch run at a time that
// converts every picture without a result, several in parallel. Lives on
// the main thread; scanning and converting run on pools of its own and
// report back through queued calls.
class BatchModel : public QObject {
    Q_OBJECT
public:
    // Without settings: read from the store when persist is on (the tool's
    // own suite when no store is given), the defaults otherwise.
    explicit BatchModel(std::optional<ConvertSettings> settings, bool persist,
                        std::shared_ptr<ToolKit::DefaultsStore> store = nullptr, QObject* parent = nullptr);
    ~BatchModel() override;

    const QList<FileItem>& items() const { return m_items; }
    const ConvertSettings& settings() const { return m_settings; }
    bool isRunning() const { return m_isRunning; }
    bool isStopping() const { return m_isStopping; }
    bool isScanning() const { return m_scans > 0; }
    qint64 runFinished() const { return m_runFinished; }
    qint64 runTotal() const { return m_runTotal; }
    const std::optional<QString>& notice() const { return m_notice; }
    bool persist() const { return m_persist; }
    const ConvertSettings& runSettings() const { return m_runSettings; }

    // Adds the pictures found in the files and folders, scanned off the main
    // thread; the completion runs on the main thread after the merge. An
    // empty list does nothing at all. A scan cut short by tearDown adds
    // nothing and calls no completion.
    void add(const QList<QUrl>& urls, std::function<void()> completion = {});

    struct Found {
        QList<FileItem> items;
        qint64 leftOut = 0;  // given files that were not pictures
    };
    // The pictures in the given files and folders: folders are walked
    // (hidden entries, links to folders and "Converted" folders are passed
    // over) and sorted as a file manager does; any thread. A raised stop
    // flag ends the scan at its next entry, with what was found so far.
    static Found findImages(const QList<QUrl>& urls, const StopFlag* stop = nullptr);

    // Starts a run over every item without an output. With a trash action,
    // the run uses it instead of the bin.
    void convertAll(const TrashAction& trash = {});
    // Asks the run to stop and returns at once: the pictures not yet begun
    // go back to waiting now; the run stays stopping until the ones being
    // written are whole and reported.
    void stop();
    // The one way the settings change: saves (when persisting) and puts the
    // list back to waiting when the value differs.
    void apply(const ConvertSettings& settings);
    void resetResults();
    void forgetReplaceDestination();
    void remove(const QUuid& id);
    // Empties the list (not while a run is in progress).
    void clear();

    qint64 pendingCount() const;
    qint64 failedCount() const;
    qint64 totalBytes() const;
    QList<FileItem::Output> outputs() const;

    // What revealing shows: the output files, or their folders when they
    // lie in seven folders or more.
    QList<QUrl> revealSelection() const;
    void revealOutputs() const;
    // Shows files selected in the file manager; tests put their own here.
    std::function<void(const QList<QUrl>&)> reveal;
    // Called on the thread that converts, just before each conversion of a
    // run started afterwards; the self-test counts those on the main thread.
    std::function<void()> converting;

    // Stops the run and the scans without waiting for them: a scan ends at
    // its next entry, the pictures being written finish on their own (the
    // model may go meanwhile; their pool outlives it until they are whole),
    // the rest never begin.
    void tearDown();
    // Whether conversions of a run are still under way.
    bool isBusy() const;
    // Waits, blocking, until the conversions under way have written their
    // files; after tearDown these are the only ones left. For quitting, so
    // no picture being written is cut off by the end of the process.
    void finishWriting();

    // Sets the notice shown under the list (none clears it).
    void setNotice(const std::optional<QString>& notice);
    // Puts a made-up list and run state in place, for pictures and previews
    // of the window; nothing is read or written.
    void showSample(const QList<FileItem>& items, qint64 runFinished, qint64 runTotal, bool running);

    // The width of the conversion pool for a number of cores.
    static int queueWidth(int cores);

signals:
    // Any published property changed.
    void changed();
    // isRunning or runFinished changed.
    void progressChanged();

private:
    void merge(const Found& found, const std::function<void()>& completion);
    void dropScan();
    void markWorking(const QUuid& id);
    void finish(const QUuid& id, const Outcome<ConversionResult>& outcome);
    // Ends the run once every item is accounted for and every worker is done;
    // tells the observers either way.
    void settle();
    qsizetype indexOf(const QUuid& id) const;

    QList<FileItem> m_items;
    ConvertSettings m_settings;
    bool m_isRunning = false;
    bool m_isStopping = false;
    qint64 m_runFinished = 0;
    qint64 m_runTotal = 0;
    std::optional<QString> m_notice;
    bool m_persist = false;
    std::shared_ptr<ToolKit::DefaultsStore> m_store;
    int m_scans = 0;
    ConvertSettings m_runSettings;
    std::shared_ptr<RunQueue> m_run;
    // Workers of the current run not yet done.
    qsizetype m_workers = 0;
    // Raised once, when the model is torn down: scans stop at their next entry.
    std::shared_ptr<StopFlag> m_scanStop;
    // Settings changed while a run was going: its results are stale once it ends.
    bool m_resetAfterRun = false;
    // Held by pointer: a model that goes while conversions still run leaves
    // its pool to finish them on its own.
    QThreadPool* m_queue;
    QThreadPool m_scanQueue;
};

} // namespace Photrel
