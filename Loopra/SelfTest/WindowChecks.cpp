/*
 * Plays a user's session against the model behind the window, from two failed opens to finished
 * exports, and records what the model reports. A single model serves all steps, so trim, crop,
 * format and problem text carry over, and several steps put back what an earlier one changed. The
 * worker thread issues each action through onMain and then polls, because loading, seeking,
 * estimating and exporting finish later. Before each return the model is released on the main
 * thread.
 */
#include "Loopra/SelfTest/WindowChecks.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/ConditionWait.h"
#include "Loopra/SelfTest/GifReadBack.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/SelfTest.h"
#include "Loopra/SelfTest/WorkingFiles.h"
#include "Loopra/Views/ResultCard.h"
#include "Loopra/Video/Clip.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace Loopra::SelfTest {
namespace {

using ToolKit::ValueText;

// Writes a few bytes of text as a file of the group's own; a failure ends the group.
std::optional<VideoFailure> writeText(const QString& path, const QByteArray& text)
{
    // The flush brings a write error to light here, while it can still be reported, and a short
    // write counts as a failure too. The file is closed on return, before the model opens it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() && file.flush())
        return std::nullopt;
    return VideoFailure(ClipError::encoder(QStringLiteral("could not write ") + path));
}

QString range(double start, double end)
{
    return ValueText::decimal(start) + QStringLiteral(" – ") + ValueText::decimal(end);
}

} // namespace

std::optional<VideoFailure> checkWindow(CheckRecorder& checks, const QString& folder)
{
    const QDir dir(folder);
    const auto url = [&](const char* name) { return QUrl::fromLocalFile(dir.filePath(QString::fromUtf8(name))); };
    // One frame of "clip.mov" at 30 fps. The expected values for nudging, handle limits and End
    // Here are built on it.
    const double frame = 1.0 / 30;

    // 1. A file that isn't there.
    std::shared_ptr<ClipModel> model = onMain([] { return std::make_shared<ClipModel>(toolDefaults(), false); });
    // The problem text is set some time after open returns, so the check waits for it.
    onMain([&] { model->open(url("missing.mov")); });
    checks.check(QStringLiteral("opening a file that isn't there explains itself"),
                 waitUntil([&] { return model->problem().has_value() && !model->clip(); }, 10));

    // 2. A file that isn't a video.
    if (auto failure = writeText(dir.filePath(QStringLiteral("notes.mov")), "not a video")) {
        // Released here because leaving the function with the model still held would destroy it on
        // the worker thread.
        onMain([&] { model.reset(); });
        return failure;
    }
    onMain([&] { model->open(url("notes.mov")); });
    checks.check(QStringLiteral("opening a file that isn't a video explains itself"), waitUntil(
                     [&] {
                         // The message must name this file. Without that, the problem left by the
                         // missing file could satisfy the wait at once.
                         return !model->isLoading() && model->problem()
                                && model->problem()->contains(QLatin1String("notes.mov")) && !model->clip();
                     },
                     10));

    // 3. The test movie, everything selected.
    onMain([&] { model->open(url("clip.mov")); });
    checks.check(QStringLiteral("opening a video loads it with everything selected"), waitUntil(
                     [&] {
                         // Start and end are compared exactly: the untouched selection must be the
                         // movie's full 3 s. The problem from the previous file must also have
                         // been cleared.
                         const Selection& s = model->selection();
                         return model->clip() && s.start == 0 && s.end == 3.0 && s.crop == QRectF(0, 0, 1, 1)
                                && !model->problem();
                     },
                     10));

    // 4. Thumbnails, every one.
    checks.check(QStringLiteral("the trim bar gets its thumbnails"), waitUntil(
                     [&] {
                         // none_of is true for an empty list, so the list must first be shown to
                         // hold something.
                         const QList<QImage>& pictures = model->thumbnails();
                         return !pictures.isEmpty()
                                && std::none_of(pictures.begin(), pictures.end(), [](const QImage& p) { return p.isNull(); });
                     },
                     10));

    // 5. The handles, as dragged (the end is touched last).
    const Selection dragged = onMain([&] {
        // The end is set last, which makes it the handle that the first nudge in the next step
        // moves.
        model->setStart(1);
        model->setEnd(2);
        return model->selection();
    });
    checks.check(QStringLiteral("dragging the handles sets the selection"),
                 std::abs(dragged.start - 1) < 1e-9 && std::abs(dragged.end - 2) < 1e-9);

    // 6. The arrow keys move the last-touched handle by one frame.
    const Selection nudged = onMain([&] {
        // Moves the end from 2 to about 2.033. The start is then made the active handle and goes
        // back two frames, from 1 to about 0.933, while the end must stay where it was.
        model->nudge(1);
        StagedState start;
        start.activeHandle = TrimHandle::start;
        model->stage(start);
        model->nudge(-1);
        model->nudge(-1);
        return model->selection();
    });
    checks.check(QStringLiteral("arrow keys move the last-touched handle by exactly one frame"),
                 std::abs(nudged.start - (1 - 2 * frame)) < 1e-6 && std::abs(nudged.end - (2 + frame)) < 1e-6,
                 range(nudged.start, nudged.end));

    // 7. Neither handle passes the other.
    const auto [stoppedStart, stoppedEnd] = onMain([&] {
        // The end is still at about 2.033, so a start pushed to 99 has to stop just short of it.
        // The start is then sent back as far as it goes, and the end, pushed to -5, must stop
        // above 0 and no later than 0.11. The last call opens the selection to 3 s again for the
        // next step.
        model->setStart(99);
        const double start = model->selection().start;
        model->setStart(-5);
        model->setEnd(99);
        model->setEnd(-5);
        const double end = model->selection().end;
        model->setEnd(3);
        return std::pair{start, end};
    });
    checks.check(QStringLiteral("the start can't pass the end, nor the end the start"),
                 stoppedStart > 1.9 && stoppedStart < 2 + frame && stoppedEnd > 0 && stoppedEnd <= 0.11,
                 QStringLiteral("start stopped at ") + ValueText::decimal(stoppedStart) + QStringLiteral(", end at ")
                     + ValueText::decimal(stoppedEnd));

    // 8. Start Here and End Here.
    onMain([&] { model->seek(0.5); });
    // The playhead arrives some time after seek, and setting the start too early would use the old
    // position. The wait's result is not needed, since a seek that never arrives gives a wrong
    // selection below.
    waitUntil([&] { return std::abs(model->playhead() - 0.5) < 1e-9; }, 10);
    onMain([&] { model->setStart(model->playhead()); });
    onMain([&] { model->seek(1.5); });
    waitUntil([&] { return std::abs(model->playhead() - 1.5) < 1e-9; }, 10);
    const Selection here = onMain([&] {
        // The frame shown at 1.5 is to be kept, so the end lands one frame later, at about 1.533.
        model->setEndHere();
        return model->selection();
    });
    checks.check(QStringLiteral("'Start Here' and 'End Here' use the playhead (the end keeps the frame shown)"),
                 std::abs(here.start - 0.5) < 1e-6 && std::abs(here.end - (1.5 + frame)) < 1e-6,
                 range(here.start, here.end));

    // 9. The square preset.
    const QRectF square = onMain([&] {
        // On a picture 640 wide and 360 high the largest square has a side of 360, and (640 - 360)
        // / 2 gives the left edge of 140.
        model->setCropPreset(CropPreset::square);
        return model->cropPixels();
    });
    checks.check(QStringLiteral("the 1:1 crop preset is the centred 360×360"), square == QRectF(140, 0, 360, 360),
                 QStringLiteral("(%1, %2, %3, %4)")
                     .arg(ValueText::decimal(square.x()), ValueText::decimal(square.y()),
                          ValueText::decimal(square.width()), ValueText::decimal(square.height())));

    // 10. A crop drawn by hand.
    checks.check(QStringLiteral("drawing a crop by hand switches 'Original' to 'Free'"), onMain([&] {
                     // The square preset is still set from the step before, so it goes back to
                     // Original first; the change to Free must then come from the drawn crop.
                     model->setCropPreset(CropPreset::original);
                     model->setCrop(QRectF(0.25, 0.25, 0.5, 0.5));
                     return model->cropPreset() == CropPreset::free;
                 }));

    // 11. The estimate once the settings settle.
    onMain([&] {
        // Undoes the drawn crop and picks one second at width 320. The export in the next step
        // uses these same settings, which is where its expected size comes from.
        model->setCropPreset(CropPreset::original);
        model->setStart(0);
        model->setEnd(1);
        model->setFormat(ExportFormat::gif);
        GIFSettings gif = model->gif();
        gif.width = 320;
        model->setGIF(gif);
    });
    checks.check(QStringLiteral("the size estimate appears after the settings settle"), waitUntil(
                     [&] {
                         // A ready estimate without a byte count is taken as 0 and so does not
                         // pass.
                         const SizeEstimate& e = model->estimate();
                         return e.which == SizeEstimate::Case::ready && e.bytes.value_or(0) > 1000;
                     },
                     10));

    // 12. Export over an older file.
    const QString gifPath = dir.filePath(QStringLiteral("from window.gif"));
    // The older file holds plain text, so if it were still there after the export it could not
    // pass for a GIF of the right size.
    if (auto failure = writeText(gifPath, "an older file")) {
        onMain([&] { model.reset(); });
        return failure;
    }
    const QStringList workingBefore = leftoverWorkingFiles();
    onMain([&] { model->startExport(QUrl::fromLocalFile(gifPath)); });
    const bool exported = waitUntil([&] { return model->exportState().which == ExportState::Case::done; }, 20);
    // Copied on the main thread, so the worker can go on using it after the model has changed. It
    // is empty if the export gave no outcome, and then the Copy step is passed over.
    const std::optional<ExportOutcome> outcome = onMain([&] { return model->exportState().outcome; });
    QByteArray written;
    if (QFile file(gifPath); file.open(QIODevice::ReadOnly))
        written = file.readAll();
    const auto decoded = decodeGIF(written);
    // Half of 640×360 gives the 320×180 expected here. The size the model reports must also match
    // the file on disk.
    checks.check(QStringLiteral("Export writes the GIF where asked, replacing the older file"),
                 exported && decoded && decoded->width == 320 && decoded->height == 180 && outcome
                     && outcome->bytes == Clip::byteSize(QUrl::fromLocalFile(gifPath)),
                 QString::number(outcome ? outcome->bytes : 0) + QStringLiteral(" bytes"));

    // 13. No working file left.
    const QStringList left = leftBehind(workingBefore, leftoverWorkingFiles());
    checks.check(QStringLiteral("no working file is left in the temporary folder"), left.isEmpty(),
                 left.join(QStringLiteral(", ")));

    // 14. Copy, on a clipboard of the check's own, as the result card copies.
    if (outcome) {
        Platform::MemoryClipboard clipboard;
        const bool put = clipboard.setAllData(ResultCard::clipboardData(*outcome));
        // Lines in a uri-list end with a line break, which has to be trimmed before the text is
        // read as a URL.
        const QUrl copied(QString::fromUtf8(clipboard.data(QStringLiteral("text/uri-list"))).trimmed());
        const QByteArray data = clipboard.data(QStringLiteral("image/gif"));
        // The data must be non-empty as well as equal in size, so that two zeros cannot pass.
        checks.check(QStringLiteral("Copy puts the file (and the GIF's own data) on the pasteboard"),
                     put && copied.isValid() && copied.toLocalFile() == gifPath && !data.isEmpty() && data.size() == outcome->bytes);
    }

    // 15. MP4: Cancel, then Export.
    const QString mp4Path = dir.filePath(QStringLiteral("from window.mp4"));
    onMain([&] {
        // The estimate step cut the selection to one second. The whole movie is wanted again, for
        // the 3 s length checked at the end.
        model->setEnd(3);
        model->setFormat(ExportFormat::mp4);
        model->startExport(QUrl::fromLocalFile(mp4Path));
    });
    // Noted before the cancel, because a model that never began exporting would also be idle with
    // no file written.
    const bool wasRunning = onMain([&] { return model->exportState().isRunning(); });
    onMain([&] { model->cancelExport(); });
    const bool settled = waitUntil([&] { return model->exportState() == ExportState::idle(); }, 10);
    checks.check(QStringLiteral("Cancel stops an export and nothing is written"),
                 wasRunning && settled && !QFile::exists(mp4Path));

    // The same path and settings are used again, so this also shows that a cancelled export does
    // not stand in the way of the next.
    onMain([&] { model->startExport(QUrl::fromLocalFile(mp4Path)); });
    const bool mp4Done = waitUntil([&] { return model->exportState().which == ExportState::Case::done; }, 20);
    // Released before the file is inspected, so the early return below has no model left to care
    // for.
    onMain([&] { model.reset(); });
    const auto movie = inspect(QUrl::fromLocalFile(mp4Path));
    if (!movie)
        return movie.failure();
    checks.check(QStringLiteral("Export writes the MP4 where asked"),
                 mp4Done && movie->playable && std::abs(movie->duration - 3) < 0.08,
                 QString::number(movie->bytes) + QStringLiteral(" bytes"));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
