/*
 * Exports one marked-up picture through the ways out of the editor and reads each result back.
 * exportChecks writes a noise picture to the given folder, opens it, draws a filled rectangle, a
 * pixelated and a blurred region, and renders that once; Exporting then holds the original, the
 * render and the editor for its four groups. Their order matters, because they share the editor
 * and its unsaved state: saving ends with unsaved marks, copying needs them and clears them, and
 * dragging draws a new mark. fiveK works apart from this, with a large picture and an editor of
 * its own.
 */
#include "Inkwen/SelfTest/ExportChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/PixelHelpers.h"
#include "Inkwen/SelfTest/RenderProbes.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Time/ProcessorClock.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace Inkwen::SelfTest {
namespace {

// These two must match the pixelate and blur strokes in exportChecks, from (300, 100) to (500,
// 220) and from (300, 260) to (500, 380), or hidden would look in the wrong place.
const QRectF pixelated(300, 100, 200, 120);
const QRectF blurred(300, 260, 200, 120);
// Two bands that the marks of the shared render stay out of: the rectangle begins at y = 40 and
// the hidden regions end at x = 500. A new mark there must keep clear of both.
const QRectF topBand(0, 0, 640, 40);
const QRectF rightBand(520, 0, 120, 400);

// Gives nothing when the file can't be opened, so a missing file isn't mistaken for an empty one.
std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A short write counts as a failure. The file is closed on return, so the caller can read it back
// or open it straight away.
bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The tool has to be chosen before the drag, since stroke isn't told which one to use.
void strokeWith(Editor& editor, EditorTool tool, QPointF from, QPointF to)
{
    chooseTool(editor, tool);
    stroke(editor, from, to);
}

// Tests the kind as well, so a save that fails for another reason than the expected one doesn't
// pass.
bool isFailure(const std::variant<QUrl, SaveError>& result, SaveError::Kind kind)
{
    const auto* error = std::get_if<SaveError>(&result);
    return error && error->kind == kind;
}

// The address handed back must be the one asked for, so a save that quietly went to another name
// fails here.
bool isSuccess(const std::variant<QUrl, SaveError>& result, const QUrl& url)
{
    const auto* saved = std::get_if<QUrl>(&result);
    return saved && *saved == url;
}

// What the four groups share. The bitmaps and the render are copies taken before the groups run,
// so they stay as they were while later strokes change the editor. The methods are const, yet they
// do change the editor and the recorder, which are held by reference.
struct Exporting {
    CheckRecorder& recorder;
    QDir dir;
    Editor& editor;
    Bitmap original;
    QImage rendered;
    Bitmap renderedBitmap;

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    // Counts the pixels in the rectangle that still have the original's colour. One width serves
    // both sets of bytes, so b has to be as wide as the original.
    qint64 same(const Bitmap& b, const QRectF& rect) const
    {
        return sameColourCount(original.width, b.bytes, original.bytes, rect);
    }
    // A single pixel that kept its colour in either region is enough to make this false.
    bool hidden(const Bitmap& b) const { return same(b, pixelated) == 0 && same(b, blurred) == 0; }

    void encodings() const;
    void saving(const std::optional<QByteArray>& originalBytes) const;
    void copying() const;
    void dragging() const;
};

void Exporting::encodings() const
{
    const auto png = Exporter::data(rendered, ExportFormat::png, 2);
    // Each step runs only if the one before gave a result, so a failure to encode, to decode or to
    // convert ends in the same empty bitmap and one failed check.
    const auto decoded = png ? decode(*png) : std::nullopt;
    const auto pngBitmap = decoded ? Bitmap::from(decoded->image) : std::nullopt;
    if (!pngBitmap) {
        recorder.check(QStringLiteral("export: PNG encodes and decodes"), false);
    } else {
        // The leading bytes are tested too, so that data in another format can't pass just because
        // it decodes. PNG loses nothing, hence the demand for no differing pixel.
        recorder.check(QStringLiteral("export: PNG comes back the same size with every pixel the same"),
                       png->startsWith(QByteArray::fromHex("89504E47")) && decoded->image.size() == QSize(640, 400) &&
                           !differingRect(*pngBitmap, renderedBitmap));
        // 72 dpi times the unit of 2. PNG stores whole pixels per metre, so 144 dpi is kept as
        // 5669 and read back as about 143.99, which is why the comparison allows a little.
        recorder.check(QStringLiteral("export: a PNG of a 2× picture is tagged 144 dpi, so it shows at the original's size"),
                       std::abs(decoded->dpi - 144) < 1, [&] { return ToolKit::ValueText::decimal(decoded->dpi); });
        recorder.check(QStringLiteral("export: in the PNG, nothing of the original is left under the pixelated or the blurred region"),
                       hidden(*pngBitmap));
        // The counts are the full areas, 640 × 40 = 25600 and 120 × 400 = 48000, so not one pixel
        // may have changed.
        recorder.check(QStringLiteral("export: …while everything that wasn't marked is the original, exactly"),
                       same(*pngBitmap, topBand) == 25600 && same(*pngBitmap, rightBand) == 48000);
    }
    if (const auto png1 = Exporter::data(rendered, ExportFormat::png, 1))
        if (const auto decoded1 = decode(*png1))
            recorder.check(QStringLiteral("export: a PNG of a 1× picture is 72 dpi"), std::abs(decoded1->dpi - 72) < 1,
                           [&] { return ToolKit::ValueText::decimal(decoded1->dpi); });

    const auto jpeg = Exporter::data(rendered, ExportFormat::jpeg, 2);
    const auto jpegDecoded = jpeg ? decode(*jpeg) : std::nullopt;
    const auto jpegBitmap = jpegDecoded ? Bitmap::from(jpegDecoded->image) : std::nullopt;
    if (!jpegBitmap) {
        recorder.check(QStringLiteral("export: JPEG encodes and decodes"), false);
    } else {
        // The probe at (120, 100) is the middle of the filled red rectangle, far from edges, where
        // JPEG errors are larger. Even there it needs a tolerance of 12.
        recorder.check(QStringLiteral("export: JPEG comes back the same size, with flat colours within compression error"),
                       jpeg->startsWith(QByteArray::fromHex("FFD8")) && jpegDecoded->image.size() == QSize(640, 400) &&
                           nearColour(jpegBitmap->pixel(120, 100), 255, 59, 48, 12) && std::abs(jpegDecoded->dpi - 144) < 1,
                       [&] { return describePixel(jpegBitmap->pixel(120, 100)); });
        // Samples the pixelated region every 8 px, starting 4 px in from its corner, and keeps the
        // largest difference in the first channel. It compares with the render, not with the
        // original: a result close to the flat blocks can't be the noise they replaced.
        int largest = 0;
        for (int y = 104; y <= 208; y += 8)
            for (int x = 304; x <= 488; x += 8)
                largest = std::max(largest, std::abs(int(jpegBitmap->pixel(x, y)[0]) - int(renderedBitmap.pixel(x, y)[0])));
        recorder.check(QStringLiteral("export: in the JPEG the pixelated region is the same flat blocks, not the original"),
                       largest < 25, [&] { return QStringLiteral("off by up to %1").arg(largest); });
    }
    // JPEG has no transparency, so the exporter must lay the picture on some colour. A fully
    // transparent image shows which one it takes.
    QImage clear(40, 40, Picture::format);
    clear.fill(Qt::transparent);
    if (const auto white = Exporter::data(clear, ExportFormat::jpeg, 1))
        if (const auto whiteDecoded = decode(*white))
            if (const auto b = Bitmap::from(whiteDecoded->image))
                recorder.check(QStringLiteral("export: a JPEG fills see-through parts with white, not black"),
                               nearColour(b->pixel(20, 20), 255, 255, 255, 4));
}

// originalBytes was read before the editor opened the file, so the comparison near the end covers
// everything done since, the opening included.
void Exporting::saving(const std::optional<QByteArray>& originalBytes) const
{
    recorder.check(QStringLiteral("export: there is something to save before saving"), editor.hasUnsavedChanges());
    const QUrl pngUrl = url(QStringLiteral("Dashboard (marked up).png"));
    const auto savedPng = editor.save(pngUrl, ExportFormat::png);
    const auto reopened = LoadedPicture::load(pngUrl);
    const auto reopenedBitmap = reopened ? Bitmap::from(reopened->picture.image) : std::nullopt;
    // The comparison with the shared render holds because nothing has been drawn since it was
    // made. The unit of 2 is read from the saved file, so it proves that the density was written
    // too.
    recorder.check(QStringLiteral("export: Save writes a PNG where asked, which opens again at full size and 2×"),
                   isSuccess(savedPng, pngUrl) && reopened && reopened->picture.pixelSize() == QSize(640, 400) &&
                       reopened->picture.unit == 2 && reopenedBitmap && !differingRect(*reopenedBitmap, renderedBitmap) &&
                       editor.notice() == QStringLiteral("Saved Dashboard (marked up).png"));
    recorder.check(QStringLiteral("export: saving counts as saved"), !editor.hasUnsavedChanges());
    const QUrl jpgUrl = url(QStringLiteral("Dashboard (marked up).jpg"));
    const auto savedJpg = editor.save(jpgUrl, ExportFormat::jpeg);
    const auto jpgBytes = readAll(jpgUrl.toLocalFile());
    const auto jpgPicture = LoadedPicture::load(jpgUrl);
    recorder.check(QStringLiteral("export: Save as JPEG writes a JPEG"),
                   isSuccess(savedJpg, jpgUrl) && jpgBytes && jpgBytes->startsWith(QByteArray::fromHex("FFD8")) && jpgPicture &&
                       jpgPicture->picture.pixelSize() == QSize(640, 400));

    // Makes the editor unsaved again after the two saves. Without it the checks below couldn't
    // tell whether a refused or failed save wrongly counts as saved, and copying would start with
    // nothing unsaved.
    strokeWith(editor, EditorTool::line, QPointF(10, 390), QPointF(200, 390));
    // The opened file under every spelling that reaches it: as it stands,
    // through "..", a symbolic link and a hard link made beside it.
    const QString originalPath = dir.filePath(QStringLiteral("Dashboard.png"));
    const QString symbolic = dir.filePath(QStringLiteral("Dashboard link.png"));
    const QString hard = dir.filePath(QStringLiteral("Dashboard hard link.png"));
    // The system call needs the path as encoded bytes. Neither kind of link replaces an existing
    // file, so the folder must not hold these names from an earlier run. The result goes into the
    // check below, since a refusal proves nothing about a link that wasn't made.
    const bool linked = QFile::link(originalPath, symbolic) &&
                        ::link(QFile::encodeName(originalPath).constData(), QFile::encodeName(hard).constData()) == 0;
    bool refused = true;
    // Tries each of the four spellings even after one has failed, because the save stands before
    // the earlier result in the condition. The folder in the second spelling isn't made here, so
    // that path has to be worked out without it.
    for (const QString& spelling : {QStringLiteral("Dashboard.png"), QStringLiteral("other/../Dashboard.png"),
                                    QStringLiteral("Dashboard link.png"), QStringLiteral("Dashboard hard link.png")})
        refused = isFailure(editor.save(url(spelling), ExportFormat::png), SaveError::Kind::wouldReplaceOriginal) && refused;
    recorder.check(QStringLiteral("export: saving over the original is refused, and says to choose another name"),
                   linked && refused &&
                       editor.notice() == QStringLiteral("That is the original. Choose another name to keep it as it was.") &&
                       editor.hasUnsavedChanges());
    const PictureSource source = editor.source();
    // The same name but no file behind it, as for a pasted picture: there is no original to
    // protect, so even Dashboard.png must be allowed.
    const PictureSource unnamed{QStringLiteral("Dashboard"), std::nullopt};
    // The refusals go by the file and not by the name. Other capitals, another folder or the
    // offered name count as a different file.
    recorder.check(QStringLiteral("export: …however the path to it is spelt"),
                   Exporter::isOriginal(url(QStringLiteral("other/../Dashboard.png")), source) &&
                       Exporter::isOriginal(url(QStringLiteral("Dashboard link.png")), source) &&
                       Exporter::isOriginal(url(QStringLiteral("Dashboard hard link.png")), source) &&
                       !Exporter::isOriginal(url(QStringLiteral("DASHBOARD.PNG")), source) &&
                       !Exporter::isOriginal(url(QStringLiteral("Dashboard (marked up).png")), source) &&
                       !Exporter::isOriginal(url(QStringLiteral("sub/Dashboard.png")), source) &&
                       !Exporter::isOriginal(url(QStringLiteral("Dashboard.png")), unnamed));
    const auto nowBytes = readAll(originalPath);
    recorder.check(QStringLiteral("export: after all of that the original file is byte for byte what it was"),
                   originalBytes && nowBytes && *originalBytes == *nowBytes);
    // The folder is missing, so the write itself fails. This must leave the marks unsaved, and
    // copying starts from that state.
    const QUrl nowhere = url(QStringLiteral("no such folder/out.png"));
    const auto failed = editor.save(nowhere, ExportFormat::png);
    recorder.check(QStringLiteral("export: a save that fails says so and leaves the marks unsaved"),
                   isFailure(failed, SaveError::Kind::couldNotWrite) && editor.hasUnsavedChanges() &&
                       editor.notice().value_or(QString()).startsWith(QStringLiteral("Couldn't save")));
    recorder.check(QStringLiteral("export: with no picture open there is nothing to save or copy"), nothingToSaveOrCopy(nowhere));
}

void Exporting::copying() const
{
    // Builds the clipboard entry without a clipboard, from the shared render, so the line drawn in
    // saving isn't in it.
    if (const auto item = Exporter::pasteboardItem(rendered, 2)) {
        const auto png = item->value(QStringLiteral("image/png"));
        const auto pngDecoded = decode(png);
        const auto tiffDecoded = decode(item->value(QStringLiteral("image/tiff")));
        recorder.check(QStringLiteral("export: what Copy puts on the clipboard is a full-size PNG, with a TIFF for older apps"),
                       item->contains(QStringLiteral("image/png")) && item->contains(QStringLiteral("image/tiff")) && pngDecoded &&
                           pngDecoded->image.size() == QSize(640, 400) && std::abs(pngDecoded->dpi - 144) < 1 && tiffDecoded &&
                           tiffDecoded->image.width() == 640);
        // Looked at again because this PNG leaves by another route than the saved file.
        const auto pngBitmap = pngDecoded ? Bitmap::from(pngDecoded->image) : std::nullopt;
        recorder.check(QStringLiteral("export: the copied PNG has the hidden regions hidden"), pngBitmap && hidden(*pngBitmap));
    } else {
        recorder.check(QStringLiteral("export: the clipboard entry can be built"), false);
    }
    // The group's own clipboard: the user's is never touched.
    Platform::MemoryClipboard clipboard;
    // What is unsaved here is the line drawn in saving. If that group changes how it ends, this
    // check fails first.
    recorder.check(QStringLiteral("export: there is something unsaved before copying"), editor.hasUnsavedChanges());
    // The in-memory clipboard answers at once.
    editor.copyNow(clipboard);
    // A change count of 1 on a new clipboard means that the picture was put there in a single
    // write and not one format at a time.
    recorder.check(QStringLiteral("export: Copy writes the picture to the pasteboard it is given"),
                   clipboard.changeCount() == 1 && clipboard.formats().contains(QStringLiteral("image/png")) &&
                       editor.notice() == QStringLiteral("Copied 640 × 400 px picture"));
    recorder.check(QStringLiteral("export: copying counts as saved"), !editor.hasUnsavedChanges());
    // fromClipboard is given nothing but the clipboard, so the unit of 2 has to travel with the
    // copied data.
    const auto pasted = LoadedPicture::fromClipboard(clipboard);
    recorder.check(QStringLiteral("export: what was copied pastes back at full size and 2×"),
                   pasted && pasted->picture.pixelSize() == QSize(640, 400) && pasted->picture.unit == 2);
}

void Exporting::dragging() const
{
    // Copying has just marked everything as saved, so a new mark is needed to see whether a drag
    // does the same. It crosses both bands, which is harmless as they are compared earlier, in
    // encodings.
    strokeWith(editor, EditorTool::ellipse, QPointF(520, 20), QPointF(620, 80));
    const QString drags = dir.filePath(QStringLiteral("drags"));
    const auto first = editor.dragFile(drags);
    if (!first) {
        recorder.check(QStringLiteral("export: the drag file can be written"), false);
    } else {
        const QString path = first->file.toLocalFile();
        const auto loaded = LoadedPicture::load(first->file);
        // Goes up two levels, from the file to its own folder and from there to what must be the
        // drags folder. A file put straight into drags would fail.
        const QString parentOfFolder = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
        recorder.check(QStringLiteral("export: dragging out makes a full-size PNG named after the original, in a temporary "
                                      "folder of its own"),
                       QFileInfo(path).fileName() == QStringLiteral("Dashboard (marked up).png") && path.startsWith(drags) &&
                           QDir::cleanPath(parentOfFolder) == QDir::cleanPath(drags) && loaded &&
                           loaded->picture.pixelSize() == QSize(640, 400) && loaded->picture.unit == 2 &&
                           first->picture.width() == 640);
        // The drop that went nowhere comes first, while the mark is still unsaved. The other way
        // round, the successful drop would already have cleared that state and this check would
        // have nothing to show.
        editor.setDraggingOut(true);
        editor.finishDragOut(first->job, false);
        recorder.check(QStringLiteral("export: a drag that was dropped nowhere doesn't count as saved"),
                       editor.hasUnsavedChanges() && !editor.isDraggingOut());
        // Uses the same job as the failed drop: the picture it stands for hasn't changed, so
        // finishing it now counts as saving it.
        editor.setDraggingOut(true);
        editor.finishDragOut(first->job, true);
        recorder.check(QStringLiteral("export: a drag that was dropped somewhere does"), !editor.hasUnsavedChanges());
        // Taken while the first file is still there, which must neither be replaced nor removed.
        // Its new address shows the separate folder, as the file name comes out the same.
        const auto second = editor.dragFile(drags);
        recorder.check(QStringLiteral("export: each drag gets a folder of its own, so an app still reading the last one isn't disturbed"),
                       second && second->file != first->file && QFileInfo::exists(path));
    }
    // The slash and the colon each become a hyphen and the rest stays, spaces included: “a/b: c”
    // turns into “a-b- c”, and the extension is added after it.
    const auto named = Exporter::dragFile(rendered, QStringLiteral("a/b: c (marked up)"), drags, 1);
    recorder.check(QStringLiteral("export: a name with a slash or a colon in it is still one file"),
                   named && QFileInfo(named->toLocalFile()).fileName() == QStringLiteral("a-b- c (marked up).png") &&
                       QFileInfo::exists(named->toLocalFile()));
}

// Renders the editor's picture as an export does, with the processor
// seconds it took (the whole process's: Qt spreads the scaling and format
// conversions of a large picture over its pool), which a busy machine does
// not stretch as it stretches the wall clock.
std::pair<QSize, double> timedRender(Editor& editor)
{
    // Started before the job is made, so the time includes gathering what the render needs.
    const Platform::ProcessorClock clock(Platform::ProcessorClock::Scope::process);
    QSize size;
    // Without a job the size stays invalid and can't equal the expected one, so the caller's check
    // fails without a test of its own.
    if (auto job = editor.makeExportJob())
        size = job->sheet.render(*job->patches).size();
    return {size, clock.seconds()};
}

// An editor of its own keeps these strokes away from the shared one, and its settings live in
// memory. At 5120 × 2880 there are nearly 15 million pixels, enough for slow scaling or blurring
// to show in the time.
void fiveK(CheckRecorder& recorder)
{
    const auto noise = noisePicture(5120, 2880);
    const auto editor = makeTestEditor(noise, 2, std::make_shared<MemoryStore>());
    strokeWith(*editor, EditorTool::arrow, QPointF(400, 400), QPointF(3000, 1800));
    strokeWith(*editor, EditorTool::pixelate, QPointF(1000, 300), QPointF(2600, 700));
    strokeWith(*editor, EditorTool::blur, QPointF(3000, 2000), QPointF(4900, 2700));
    // Pays for making the pixelated and blurred patches as well as for the drawing.
    const auto [size, first] = timedRender(*editor);
    recorder.check(QStringLiteral("export: a 5K screenshot with marks and hidden regions renders at full size (%1 s)")
                       .arg(first, 0, 'f', 2),
                   size == QSize(5120, 2880) && Platform::ProcessorClock::within(first, 8));
    // Nothing is edited between the two renders, so the patches of the first can serve again. The
    // lower limit of 5, against 8 before, rests on that.
    const double again = timedRender(*editor).second;
    recorder.check(QStringLiteral("export: …and again in %1 s, the hidden regions being kept from the first time").arg(again, 0, 'f', 2),
                   Platform::ProcessorClock::within(again, 5));
    editor->clearNotice();
}

} // namespace

void exportChecks(CheckRecorder& recorder, const QString& folder)
{
    const QDir dir(folder);
    const QString dashboard = dir.filePath(QStringLiteral("Dashboard.png"));
    // Read back from the disk once the picture is written. It stays empty if any step fails, and
    // the comparison in saving then fails as well.
    std::optional<QByteArray> originalBytes;
    if (const auto noise = noisePicture(640, 400))
        if (const auto png = Exporter::data(*noise, ExportFormat::png, 2); png && writeAll(dashboard, *png))
            originalBytes = readAll(dashboard);
    // The settings are kept in memory, so the run neither depends on the user's settings nor
    // changes them.
    Editor editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    const bool opened = editor.open(QUrl::fromLocalFile(dashboard));
    // Taken from the opened document and not from the noise, so later comparisons start from the
    // pixels the editor really works on.
    const auto original = opened && editor.document() ? Bitmap::from(editor.document()->original().image) : std::nullopt;
    if (!original) {
        recorder.check(QStringLiteral("export: the test picture opens"), false);
        return;
    }
    strokeWith(editor, EditorTool::rectangle, QPointF(40, 40), QPointF(200, 160));
    // restyle isn't told which mark to change, so it follows directly on the rectangle's stroke.
    // The JPEG check relies on the result, flat red at (120, 100).
    editor.restyle([](MarkStyle& style) {
        style.color = MarkColor::red;
        style.filled = true;
    });
    strokeWith(editor, EditorTool::pixelate, QPointF(300, 100), QPointF(500, 220));
    strokeWith(editor, EditorTool::blur, QPointF(300, 260), QPointF(500, 380));
    const auto job = editor.makeExportJob();
    // Without a job this is an empty image, which gives no bitmap and is reported just below.
    const QImage rendered = job ? job->sheet.render(*job->patches) : QImage();
    const auto renderedBitmap = Bitmap::from(rendered);
    if (!renderedBitmap) {
        recorder.check(QStringLiteral("export: the marked-up picture renders"), false);
        editor.clearNotice();
        return;
    }
    recorder.check(QStringLiteral("export: the result is exactly the picture's own size"), rendered.size() == QSize(640, 400));
    // Covers three cases: a name, no name at all, and a name of nothing but spaces, which must
    // count as none.
    recorder.check(QStringLiteral("export: the name offered is the original's plus “ (marked up)”"),
                   Exporter::offeredName(editor.source()) == QStringLiteral("Dashboard (marked up)") &&
                       Exporter::offeredName(PictureSource{}) == QStringLiteral("Pasted picture (marked up)") &&
                       Exporter::offeredName(PictureSource{QStringLiteral("  "), std::nullopt}) ==
                           QStringLiteral("Pasted picture (marked up)"));
    // The values are matched to the fields by position, so their order follows the struct. The
    // render is made before this point and is shared by the groups.
    const Exporting exporting{recorder, dir, editor, *original, rendered, *renderedBitmap};
    exporting.encodings();
    exporting.saving(originalBytes);
    exporting.copying();
    exporting.dragging();
    fiveK(recorder);
    editor.clearNotice();
}

} // namespace Inkwen::SelfTest
