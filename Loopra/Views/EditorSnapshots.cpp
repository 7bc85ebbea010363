/*
 * Puts the editor into named sample states and draws each to a PNG without opening a window on
 * screen. makeState changes the model's settings, measures an estimate under them, then stages the
 * remaining fields in one call; renderWindow lays a MainView over that model and takes its
 * picture. writeAll builds the models first and reuses some of them for the dropping and smallest
 * pictures. preview takes the "gif" state and gives the model to the returned view.
 */
#include "Loopra/Views/EditorSnapshots.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/Views/MainView.h"
#include "Loopra/Window/AppDelegate.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTextStream>

namespace Loopra {

namespace {

constexpr int kSettle = 300;  // milliseconds of event loop before a picture

using ToolKit::Snapshotting;

// What the model's estimator measures for a selection of the sample under
// the model's settings; no figure for a sample without a file to measure.
SizeEstimate measured(const ClipModel& model, const Clip& clip, const Selection& selection)
{
    // A pretended sample has a path but normally no file behind it, so it stops here and its
    // estimate shows a dash rather than an error.
    if (!QFileInfo::exists(clip.path()))
        return SizeEstimate::none();
    const ClipModel::Work work{clip, selection, model.format(), model.gif(), model.mp4()};
    // The estimator is called directly and its result used at once, so the figure is already there
    // when the picture is taken.
    const VideoResult<qint64> bytes = ClipModel::engineEstimator()(work, nullptr);
    return bytes.ok() ? SizeEstimate::ready(*bytes) : SizeEstimate::unavailable();
}

} // namespace

QStringList EditorSnapshots::stateNames()
{
    return {QStringLiteral("empty"),       QStringLiteral("empty-problem"), QStringLiteral("gif"),
            QStringLiteral("mp4-crop"),    QStringLiteral("mp4-quality"),   QStringLiteral("exporting"),
            QStringLiteral("done"),        QStringLiteral("gif-too-big-failed")};
}

std::unique_ptr<ClipModel> EditorSnapshots::makeState(const QString& name, const Sample& sample)
{
    auto model = std::make_unique<ClipModel>(toolDefaults(), false);
    if (name == QLatin1String("empty"))
        return model;
    if (name == QLatin1String("empty-problem")) {
        StagedState problem;
        problem.problem = QStringLiteral("“Notes.txt” couldn't be opened. It isn't a video this computer can play.");
        model->stage(problem);
        return model;
    }
    const Clip& clip = sample.clip;
    const QRectF whole(0, 0, 1, 1);
    // Each state: settings changed first, then the published fields. Every
    // figure shown is the model's own: the estimate measured for the state's
    // selection and settings, and the finished GIF as its plan makes it.
    double posterAt = 5.2;
    // The defaults serve the "gif" state as they stand: 1.4 to 5.2 s, a selection of 3.8 s, with
    // playhead and poster both at its end. The branches below override what differs.
    StagedState state;
    state.selection = Selection{1.4, 5.2, whole};
    state.cropPreset = CropPreset::original;
    state.playhead = 5.2;
    state.exportState = ExportState::idle();
    if (name == QLatin1String("mp4-crop")) {
        // The settings have to be on the model before measured() runs, since it reads format, GIF
        // and MP4 settings from there.
        model->setFormat(ExportFormat::mp4);
        MP4Settings mp4 = model->mp4();
        mp4.mode = MP4Settings::Mode::fit;
        model->setMP4(mp4);
        posterAt = 3.1;
        state.selection = Selection{0.8, 6.4, CropPresets::unitRect(1, clip.orientedSize.width(), clip.orientedSize.height())};
        state.cropPreset = CropPreset::square;
        state.playhead = 3.1;
    } else if (name == QLatin1String("mp4-quality")) {
        model->setFormat(ExportFormat::mp4);
        posterAt = 3.1;
        state.selection = Selection{0, clip.duration, whole};
        state.playhead = 3.1;
    } else if (name == QLatin1String("exporting")) {
        posterAt = 1.4;
        state.playhead = 1.4;
        state.exportState = ExportState::running(0.62);
    } else if (name == QLatin1String("done")) {
        posterAt = 1.4;
        state.playhead = 1.4;
    } else if (name == QLatin1String("gif-too-big-failed")) {
        GIFSettings gif = model->gif();
        // Width 0 is the panel's "Original" choice. The local copy keeps it, so the second setGIF
        // sends both the width and the 30 frames a second.
        gif.width = 0;
        model->setGIF(gif);
        gif.fps = 30;
        model->setGIF(gif);
        state.selection = Selection{0, clip.duration, whole};
        state.exportState = ExportState::failed(QStringLiteral("The disk ran out of room while the GIF was being written."));
    }
    const SizeEstimate estimate = measured(*model, clip, *state.selection);
    state.estimate = estimate;
    // The working state carries the measured bytes along, so EditorTexts::estimateText prints that
    // figure instead of "Measuring…".
    if (name == QLatin1String("mp4-quality")) {
        // Measuring again, the last figure for this clip still on show.
        state.estimate = SizeEstimate::working(estimate.bytes);
    } else if (name == QLatin1String("done")) {
        // The plan supplies width, height and detail without writing a GIF. The size is the
        // estimate's, or 0 when there is no figure, and the path below is only text for the card.
        const ClipModel::Product made =
            ClipModel::planned(ClipModel::Work{clip, *state.selection, model->format(), model->gif(), model->mp4()});
        state.exportState = ExportState::done(ExportOutcome{
            QUrl::fromLocalFile(QStringLiteral("/home/you/Desktop/Screen Recording 2026-10-02 at 09.41.12 clip.gif")),
            ExportFormat::gif, estimate.bytes.value_or(0), made.width, made.height, made.detail});
    }
    state.clip = clip;
    const QImage poster = sample.poster ? sample.poster(posterAt) : QImage();
    // A null image leaves the staged poster unset, so a failed frame is not passed on as a
    // picture.
    if (!poster.isNull())
        state.poster = poster;
    state.thumbnails = sample.thumbnails;
    state.activeHandle = TrimHandle::end;
    model->stage(state);
    return model;
}

bool EditorSnapshots::renderWindow(ClipModel& model, bool presetDrop, const QString& path, QSize size)
{
    // Each side is raised on its own: 800 × 700 becomes 900 × 700.
    size = size.expandedTo(smallestSize);
    ToolKit::FrostRoot root(ToolKit::FrostRoot::Kind::window);
    // Set before show(), so the widgets are laid out and polished as for a visible window while
    // nothing appears on the screen.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    auto* view = new MainView(&model, WindowActions{[] {}, [] {}}, EditorContext{true, presetDrop, false});
    root.setContent(view);
    root.setMinimumSize(smallestSize);
    root.resize(size);
    root.show();
    QElapsedTimer settle;
    settle.start();
    // Layout, posted events and short timers need a running event loop. One pass may return early
    // when nothing is pending, so the clock decides when to stop.
    while (settle.elapsed() < kSettle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QImage picture = ToolKit::WindowPicture::of(root);
    root.hide();
    if (picture.isNull()) {
        Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    // The format is named outright, so the file is a PNG whatever the path's ending.
    QImageWriter writer(path, "png");
    if (!writer.write(picture)) {
        Snapshotting::say(QStringLiteral("Failed to write ") + path);
        return false;
    }
    Snapshotting::say(QStringLiteral("Wrote ") + path);
    return true;
}

bool EditorSnapshots::writeAll(const QString& folder, const Sample& sample, const Sample& tooBig)
{
    QDir().mkpath(folder);
    const QDir out(folder);
    // Made in the order the states depend on the sample's pictures.
    std::map<QString, std::unique_ptr<ClipModel>> models;
    // Eight models serve thirteen pictures: eight at the window size, two with a drop shown and
    // three at the smallest size. The map owns them until the method returns, after the windows
    // drawn over them are gone.
    for (const QString& name : {QStringLiteral("empty"), QStringLiteral("gif"), QStringLiteral("mp4-crop"),
                                QStringLiteral("exporting"), QStringLiteral("done"), QStringLiteral("mp4-quality"),
                                QStringLiteral("gif-too-big-failed"), QStringLiteral("empty-problem")})
        models[name] = makeState(name, name == QLatin1String("gif-too-big-failed") ? tooBig : sample);
    bool all = true;
    // The call stands before "&& all" on purpose: with the order turned round, one failed picture
    // would short-circuit the rest and they would not be tried.
    for (const QString& name : stateNames())
        all = renderWindow(*models[name], false, out.filePath(name + QStringLiteral(".png")), windowSize) && all;
    for (const QString& name : {QStringLiteral("empty"), QStringLiteral("gif")})
        all = renderWindow(*models[name], true, out.filePath(name + QStringLiteral("-dropping.png")), windowSize) && all;
    for (const QString& name : {QStringLiteral("gif"), QStringLiteral("done"), QStringLiteral("mp4-crop")})
        all = renderWindow(*models[name], false, out.filePath(name + QStringLiteral("-smallest.png")), smallestSize) && all;
    return all;
}

QWidget* EditorSnapshots::preview(const Sample& sample)
{
    auto model = makeState(QStringLiteral("gif"), sample);
    // The view borrows the model while the unique_ptr still owns it; the next step releases it to
    // the view as its parent, so it must not be deleted elsewhere.
    QWidget* view = AppDelegate::makeEmbeddedController(model.get(), WindowActions{[] {}, [] {}}, true);
    // The preview's model lives as long as its view.
    model.release()->setParent(view);
    return view;
}

} // namespace Loopra
