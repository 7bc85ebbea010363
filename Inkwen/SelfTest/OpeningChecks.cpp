/*
 * Builds a small three-colour picture, saves it in several formats, and records whether it comes
 * back right through each way of opening: file, raw bytes, clipboard and replacement of an open
 * picture. The steps depend on their order. The format loop leaves its "Capture one" files in the
 * folder, and later checks load the JPEG and PNG again from there. One editor goes from a refused
 * file to a good one; a second is carried from a failed paste through to a failed replacement, so
 * each check starts from the state the one before left.
 */
#include "Inkwen/SelfTest/OpeningChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>

namespace Inkwen::SelfTest {
namespace {

// Red on the left half; green above blue on the right.
std::optional<QImage> threeAreas()
{
    Bitmap bitmap;
    bitmap.width = 320;
    bitmap.height = 200;
    // Four bytes a pixel, so 320 × 200 × 4 = 256,000 bytes, in rows from the top with no padding
    // between them.
    bitmap.bytes.resize(320 * 200 * 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The pixel at (240, 150) starts at byte (150 × 320 + 240) × 4 = 192,960.
            std::uint8_t* p = bitmap.bytes.data() + size_t(y * 320 + x) * 4;
            // Three different colours make a wrong orientation show: turned upside down, the
            // picture would have green where the checks below look for blue.
            const QColor c = x < 160 ? QColor(220, 50, 47) : y < 100 ? QColor(40, 160, 70) : QColor(38, 110, 230);
            p[0] = std::uint8_t(c.red());
            p[1] = std::uint8_t(c.green());
            p[2] = std::uint8_t(c.blue());
            p[3] = 255;
        }
    return bitmap.makeImage();
}

// The tolerance applies to each channel separately and includes its ends: with 12, a red of 220
// passes from 208 to 232. Alpha has a fixed floor of 253, so a pixel that came back see-through
// fails whatever its colour.
bool within(const std::array<std::uint8_t, 4>& p, QColor c, int tolerance)
{
    return std::abs(p[0] - c.red()) <= tolerance && std::abs(p[1] - c.green()) <= tolerance &&
           std::abs(p[2] - c.blue()) <= tolerance && p[3] >= 253;
}

void write(const QString& path, const QByteArray& data)
{
    // The file is closed when this object goes out of scope, so the bytes are on disk before the
    // caller loads them. If it can't be opened nothing is written, and the check that loads it
    // fails instead.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// Gives an empty string for a picture without a name, so a check can compare it directly with the
// name it expects.
QString sourceName(const Editor& editor) { return editor.source().name.value_or(QString()); }

// The -1 keeps an editor with no picture apart from one whose picture has no marks, which gives 0.
qsizetype marksOf(const Editor& editor) { return editor.document() ? editor.document()->sheet().marks.size() : -1; }

// Wraps the image as if it had been loaded, at 1× and with a new picture ID. The name "Other" is
// what later tells a check that the replacement took place; there is no file behind it.
std::optional<LoadedPicture> other(const QImage& grey)
{
    return LoadedPicture{Picture{Picture::nextID(), grey, 1, true}, PictureSource{QStringLiteral("Other"), std::nullopt}};
}

} // namespace

void openingChecks(CheckRecorder& recorder, const QString& folder)
{
    const QDir dir(folder);
    const auto t = threeAreas();
    // Every check below needs this picture, so one failure is recorded and the rest are left out.
    if (!t) {
        recorder.check(QStringLiteral("open: the test picture can be made"), false);
        return;
    }
    struct Format {
        const char* type;
        const char* extension;
        // The furthest a channel may drift after saving and loading. PNG and TIFF get 1, while
        // JPEG and HEIC, which lose detail, get 12 and 16.
        int tolerance;
    };
    for (const Format f : {Format{"public.png", "png", 1}, Format{"public.jpeg", "jpg", 12}, Format{"public.tiff", "tiff", 1},
                           Format{"public.heic", "heic", 16}}) {
        const QString extension = QString::fromLatin1(f.extension);
        const QString name = QStringLiteral("open: a %1 file opens at its own pixel size, and 144 dpi is read as 2×").arg(extension.toUpper());
        // The scale of 2 is what should come back as 144 dpi, twice the 72 dpi of a 1× picture.
        const auto data = Exporter::encode(*t, QString::fromLatin1(f.type), 2);
        // A missing encoder is a fact about the computer and not a fault in opening, so the format
        // is skipped and not failed.
        if (!data) {
            recorder.skip(name, QStringLiteral("this computer has no ") + extension.toUpper() +
                                    QStringLiteral(" encoder to make the test file with"));
            continue;
        }
        const QString path = dir.filePath(QStringLiteral("Capture one.") + extension);
        write(path, *data);
        const QUrl url = QUrl::fromLocalFile(path);
        const auto loaded = LoadedPicture::load(url);
        bool passed = false;
        if (loaded) {
            const auto b = Bitmap::from(loaded->picture.image);
            // The size must stay 320 × 200 even at 2×, since the resolution changes the unit and
            // not the pixels. Both samples lie in the middle of their areas, far from the borders
            // at x = 160 and y = 100, where lossy compression could mix neighbouring colours. The
            // name is expected without its extension.
            passed = loaded->picture.pixelSize() == QSize(320, 200) && loaded->picture.unit == 2 &&
                     loaded->source.name == QStringLiteral("Capture one") && loaded->source.url == url && b &&
                     within(b->pixel(80, 100), QColor(220, 50, 47), f.tolerance) &&
                     within(b->pixel(240, 150), QColor(38, 110, 230), f.tolerance);
        }
        recorder.check(name, passed, [&] {
            // The picture may be read only when the load succeeded, so this case has to come
            // first.
            if (!loaded)
                return QStringLiteral("nil unit nil");
            return ToolKit::ValueText::of(std::optional<QSizeF>(QSizeF(loaded->picture.pixelSize()))) + QStringLiteral(" unit ") +
                   ToolKit::ValueText::of(std::optional<double>(loaded->picture.unit));
        });
    }
    const auto png72 = Exporter::data(*t, ExportFormat::png, 1);
    // When encoding fails this stays empty, and the checks that use it fail without reading a
    // missing value.
    const auto fromData = png72 ? LoadedPicture::fromData(*png72) : std::nullopt;
    recorder.check(QStringLiteral("open: a 72 dpi picture is 1×, and one that didn't come from a file has no name"),
                   fromData && fromData->picture.unit == 1 && !fromData->source.name && !fromData->source.url);
    // Made directly with a unit of 2, to show that the summary still counts pixels, 320 × 200, and
    // adds only the @2× mark.
    const Picture twice{Picture::nextID(), *t, 2, true};
    recorder.check(QStringLiteral("open: a picture's summary gives its size, and says when it is 2×"),
                   fromData && fromData->picture.summary() == QStringLiteral("320 × 200 px") &&
                       twice.summary() == QStringLiteral("320 × 200 px @2×"));

    // Reads the JPEG the format loop wrote. JPEG has no alpha channel, so it must count as opaque,
    // while the clear PNG below must not.
    const auto jpeg = LoadedPicture::load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Capture one.jpg"))));
    QImage clear(40, 40, Picture::format);
    clear.fill(Qt::transparent);
    const auto clearData = Exporter::data(clear, ExportFormat::png, 1);
    const auto clearPicture = clearData ? LoadedPicture::fromData(*clearData) : std::nullopt;
    recorder.check(QStringLiteral("open: a picture that can have see-through parts is told from one that can't"),
                   jpeg && clearPicture && jpeg->picture.opaque && !clearPicture->picture.opaque);

    // The name ends in .png but the content is plain text, so the refusal has to come from the
    // content. A missing file and empty data must be refused in the same way.
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    write(notes, QByteArrayLiteral("this is not a picture"));
    recorder.check(QStringLiteral("open: a file that isn't a picture is refused"),
                   !LoadedPicture::load(QUrl::fromLocalFile(notes)) &&
                       !LoadedPicture::load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))) &&
                       !LoadedPicture::fromData(QByteArray()));

    Editor e1(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    const bool openedNotes = e1.open(QUrl::fromLocalFile(notes));
    recorder.check(QStringLiteral("open: an unreadable file leaves the window empty and says why"),
                   !openedNotes && !e1.document() &&
                       e1.notice() == QStringLiteral("Inkwen can't read “notes.png” as a picture."),
                   [&] { return e1.notice().value_or(QString()); });
    // Opened in the same editor that has just refused a file, which shows that a refusal doesn't
    // stop the next picture from opening.
    const QUrl capture = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Capture one.png")));
    const bool openedCapture = e1.open(capture);
    recorder.check(QStringLiteral("open: a picture opens ready to mark up: fitted, nothing selected, nothing unsaved"),
                   openedCapture && sourceName(e1) == QStringLiteral("Capture one") && e1.zoom().fit && !e1.selection() &&
                       !e1.hasUnsavedChanges() && e1.status() == QStringLiteral("Capture one · no marks yet"));

    // The group's own clipboard: the user's is never touched.
    Platform::MemoryClipboard clipboard;
    const QString noPicture = QStringLiteral("There's no picture on the clipboard.");
    // Words are put there first so that the clipboard isn't empty: the paste has to fail for want
    // of a picture, not for want of content.
    const bool putWords = clipboard.setText(QStringLiteral("just words"));
    Editor e2(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    const bool pastedWords = e2.open(LoadedPicture::fromClipboard(clipboard), noPicture);
    recorder.check(QStringLiteral("open: pasting when there is no picture to paste says so"),
                   putWords && !pastedWords && !e2.document() && e2.notice() == noPicture);
    if (const auto png144 = Exporter::data(*t, ExportFormat::png, 2)) {
        // The resolution travels inside the PNG data, which is how a pasted picture can still be
        // 2×. There is no file name to go with it, so the status reads "Pasted picture".
        const bool put = clipboard.setAllData({{QStringLiteral("image/png"), *png144}});
        const bool pasted = e2.open(LoadedPicture::fromClipboard(clipboard), noPicture);
        recorder.check(QStringLiteral("open: a copied picture pastes at full size, 2× if it was"),
                       put && pasted && e2.document() && e2.document()->sheet().picture.pixelSize() == QSize(320, 200) &&
                           e2.document()->sheet().picture.unit == 2 && !e2.source().name &&
                           e2.status() == QStringLiteral("Pasted picture · no marks yet"));
    }
    const bool putFile = clipboard.setUrls({capture});
    const auto fromFile = LoadedPicture::fromClipboard(clipboard);
    recorder.check(QStringLiteral("open: a picture file copied in the file manager pastes as that file"),
                   putFile && fromFile && fromFile->source.name == QStringLiteral("Capture one"));

    // Counts how often the editor asks, across both answers below, so the expected totals run 0,
    // 1, 2.
    int asked = 0;
    e2.setConfirmReplace([&] {
        ++asked;
        return false;
    });
    const bool replacedUntouched = e2.open(capture);
    recorder.check(QStringLiteral("open: replacing an untouched picture asks nothing"), replacedUntouched && asked == 0);
    chooseTool(e2, EditorTool::arrow);
    // One arrow is enough to leave unsaved work, which is what makes the next replacement ask.
    dragStroke(e2, {QPointF(20, 20), QPointF(65, 40), QPointF(110, 60), QPointF(155, 80), QPointF(200, 100)});
    const auto grey = greyPicture(50, 50);
    // With the answer No, open must return false and leave both the picture and its single mark in
    // place.
    const bool keptIt = grey && e2.open(other(grey->image), QString());
    recorder.check(QStringLiteral("open: replacing a picture with unsaved marks asks first, and No keeps it"),
                   grey && !keptIt && asked == 1 && sourceName(e2) == QStringLiteral("Capture one") && marksOf(e2) == 1);
    // The same question now gets Yes. The counter isn't reset, so asking once more brings it to 2.
    e2.setConfirmReplace([&] {
        ++asked;
        return true;
    });
    const bool replaced = grey && e2.open(other(grey->image), QString());
    recorder.check(QStringLiteral("open: …and Yes replaces it, marks and all"),
                   replaced && asked == 2 && sourceName(e2) == QStringLiteral("Other") && marksOf(e2) == 0 && !e2.canUndo() &&
                       !e2.hasUnsavedChanges());
    // An empty picture stands for a failed load; the text passed with it must become the notice.
    const bool failed = e2.open(std::nullopt, QStringLiteral("No."));
    recorder.check(QStringLiteral("open: a picture that failed to load never replaces the open one"),
                   !failed && sourceName(e2) == QStringLiteral("Other") && e2.notice() == QStringLiteral("No."));
    e2.clearNotice();
    e1.clearNotice();
}

} // namespace Inkwen::SelfTest
