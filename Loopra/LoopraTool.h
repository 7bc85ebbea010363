#pragma once

#include "Loopra/Video/MP4Settings.h"

#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

namespace Loopra {

class AppDelegate;

// The video-to-GIF maker's face towards the host: its description, the jobs it
// offers at the notch for videos and sound files, and running them beside the
// originals. The static members work without a live tool.
class LoopraTool : public ToolKit::Tool {
    Q_OBJECT
public:
    struct FitTarget {
        QString id;         // "fit-email"
        QString label;      // "email"
        qint64 megabytes;   // 18
    };


    static ToolKit::ToolInfo info();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    // Blocking; runs on a worker thread. Throws ToolKit::FileJobError.
    static ToolKit::FileJobResult runFileJob(const QString& id, const QList<QUrl>& files);
    static bool selfTest();
    // The notch jobs proven on files made for it; prints "PASS  chip: …" lines
    // and its own summary. Runs on the main thread, serving its event loop.
    static bool chipCheck();
    // The host's embedding check: a tool made by `fresh` and never started
    // must have nothing to show in a pane, and the sample-data editor must fit
    // one. Prints "app window: " lines; the first form asks a new LoopraTool.
    static bool embeddingCheck();
    static bool embeddingCheck(const std::function<std::unique_ptr<LoopraTool>()>& fresh);

    // The size limits of the "Small enough for" jobs, in this order.
    static const QList<FitTarget>& fitTargets();
    // Sound files that "Make it smaller" is offered for.
    static const QSet<QString>& soundExtensions();

    // Every job but "shrink".
    static ToolKit::FileJobResult runConversionJob(const QString& id, const QList<QUrl>& files);
    // Each file as an MP4 named "<name><suffix>.mp4" beside it; the files made.
    static QList<QUrl> convert(const QList<QUrl>& files, const QString& suffix, const MP4Settings& settings);
    // One file's sound as "<name><suffix>.m4a" beside it.
    static QUrl exportSound(const QUrl& file, const QString& suffix);
    // A picture from early in a video as "<name> frame.jpg" beside it.
    static QUrl grabFrame(const QUrl& file);
    // "12 MB → 3 MB": the originals' total size and the made files'.
    static QString sizeLine(const QList<QUrl>& originals, const QList<QUrl>& made);

    // The settings each job passes to the MP4 export.
    static MP4Settings shrinkSettings();
    static MP4Settings fitSettings(qint64 megabytes);
    static MP4Settings mp4Settings();
    // The shrink rule: an MP4 is kept when it is at most nine tenths of its original.
    static bool shrinkKeeps(qint64 made, qint64 original);
    // When the "frame" job takes its picture: a tenth of the way in, never after 2 s.
    static double frameTime(double duration);

    // The editor over sample data, drawn still, for a host's preview; it
    // never reads or writes the stored settings.
    static QWidget* embeddedPreview();
    // Pictures of the editor in sample states, written into the folder; false
    // when one could not be written.
    static bool snapshot(const QString& directory);

    LoopraTool();
    ~LoopraTool() override;

    using ToolKit::Tool::open;
    void start(bool byUser) override;
    void stop() override;
    void open() override;
    void open(const QList<QUrl>& files) override;
    QString statusLine() const override;
    QMenuBar* mainMenu() override;
    bool shouldQuit() override;
    QWidget* makeEmbedded() override;

    // The window controller while the tool runs.
    AppDelegate* controller() const { return m_controller.get(); }

private:
    ToolKit::ToolLifecycle m_life;
    std::unique_ptr<AppDelegate> m_controller;
};

} // namespace Loopra
