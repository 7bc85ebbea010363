/*
 * Drives one editor through loading, marking and cropping the sample, and writes what its export
 * job renders at each stage. The close-ups are cut from the first render and located by the marks
 * still on the sheet, so they come before the crop. The style sheet is rendered apart from that
 * editor. A failed first render stops everything, while later failures are remembered and the
 * remaining pictures are still tried.
 */
#include "Inkwen/Pictures/OutputPictures.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Pictures/PictureFiles.h"
#include "Inkwen/Samples/SampleMarks.h"
#include "Inkwen/Samples/StyleSheet.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QDir>

namespace Inkwen {
namespace {

PointerInput cropPointer(QPointF point) { return PointerInput{point, false, 1, 6}; }

// Renders through the editor's own export job; a null image stands for no job, so callers need one
// check for both failures.
QImage rendered(Editor& editor)
{
    const auto job = editor.makeExportJob();
    return job ? job->sheet.render(*job->patches) : QImage();
}

} // namespace

bool OutputPictures::write(const LoadedPicture& sample, const QString& directory)
{
    const QDir dir(directory);
    Editor editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    editor.setViewport(QSizeF(782, 560));
    editor.load(sample);
    const SampleMarks::Ids ids = SampleMarks::place(editor);
    const QImage output = editor.document() ? rendered(editor) : QImage();
    if (output.isNull()) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to render the output"));
        return false;
    }
    const double unit = sample.picture.unit;
    bool all = PictureFiles::writePNG(output, dir.filePath(QStringLiteral("output.png")), unit);

    for (const MarkKind kind : {MarkKind::blur, MarkKind::pixelate}) {
        const QString path = dir.filePath(QStringLiteral("output-") + MarkKinds::rawValue(kind) + QStringLiteral("-closeup.png"));
        const auto mark = ids.contains(kind) ? editor.document()->sheet().mark(ids.value(kind)) : std::nullopt;
        // Widens the mark by 60 pixels at the sides and 40 above and below, then clips to the
        // output, because closeUp refuses a part that reaches outside. A mark from (624, 292) to
        // (1100, 348) gives 596 × 136, enlarged to 1788 × 408. A missing mark gives an empty part,
        // which is reported as a failed render.
        const QRectF around = mark ? mark->rect().adjusted(-60, -40, 60, 40).intersected(QRectF(output.rect())) : QRectF();
        const QImage closeUp = PictureFiles::closeUp(output, around.toAlignedRect());
        if (closeUp.isNull()) {
            ToolKit::Snapshotting::say(QStringLiteral("Failed to render ") + path);
            all = false;
            continue;
        }
        // The write stands left of && so that it runs even after an earlier failure.
        all = PictureFiles::writePNG(closeUp, path, 1) && all;
    }

    const QString croppedPath = dir.filePath(QStringLiteral("output-cropped.png"));
    editor.pick(EditorTool::crop);
    // The drag spans 1180 × 610 picture pixels.
    editor.press(cropPointer(QPointF(390, 150)));
    editor.drag(cropPointer(QPointF(1570, 760)));
    editor.release(cropPointer(QPointF(1570, 760)));
    const QImage cropped = editor.applyCrop() ? rendered(editor) : QImage();
    editor.clearNotice();
    if (cropped.isNull()) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to render ") + croppedPath);
        all = false;
    } else {
        all = PictureFiles::writePNG(cropped, croppedPath, unit) && all;
    }

    const QString stylesPath = dir.filePath(QStringLiteral("output-styles.png"));
    const auto sheet = StyleSheet::make();
    PatchCache patches;
    const QImage styles = sheet ? sheet->sheet().render(patches) : QImage();
    if (styles.isNull()) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to render ") + stylesPath);
        return false;
    }
    return PictureFiles::writePNG(styles, stylesPath, sheet->sheet().picture.unit) && all;
}

} // namespace Inkwen
