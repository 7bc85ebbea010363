/*
 * Walks editors through a fixed series of states and writes a picture of the window after each
 * one. Most pictures come from one editor holding the marked sample, so each state has to be
 * undone or reset before the next; the order of the calls decides what the pictures show. Views
 * are laid out and rendered as widgets without appearing on screen, which needs a running
 * QApplication and its main thread. Failures are gathered in one flag while the series goes on,
 * except that a missing directory or sample ends it at once.
 */
#include "Inkwen/Pictures/Snapshots.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Geometry/CanvasPlacement.h"
#include "Inkwen/Pictures/OutputPictures.h"
#include "Inkwen/Pictures/PictureFiles.h"
#include "Inkwen/Samples/SampleMarks.h"
#include "Inkwen/Samples/SampleScreenshot.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Window/FormatPicker.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>

namespace Inkwen {
namespace {

// Lays a view out and delivers what is posted to it, as a window does before
// it is first seen; no time passes, nothing in these views animates.
void settle()
{
    // Handling one layout request can post another for a parent or child, so a single round may
    // leave nested layouts half done. Four rounds is a fixed bound: nothing here checks that the
    // queue is empty.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QImage pictureOf(QWidget& view, QSize size)
{
    // Must be set before show(), which would otherwise put a real window on the screen. Showing is
    // still needed, since hidden widgets put off their layout.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
    settle();
    // Wrapping texts know their heights once their widths are set: lay out
    // once more at the same size.
    view.resize(size);
    settle();
    // Sized from the view, not from the size asked for, because a minimum size may have held the
    // view larger. At a ratio of 2, a view of 1120 × 740 points fills 2240 × 1480 pixels.
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, and render() may not cover them all.
    image.fill(Qt::transparent);
    view.render(&image);
    view.hide();
    return image;
}

// Encodes in memory, so a failed render or encode is known before any file is touched.
std::optional<QByteArray> pngOf(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Quality 50 is a lighter zlib level: the files are a little larger and
    // are written in about two thirds of the time.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", 50))
        return std::nullopt;
    return bytes;
}

// Each editor gets its own settings and store, so a style changed in one does not carry over to
// another through them. The viewport is set by hand, to the same size as for the exported
// pictures.
std::unique_ptr<Editor> newEditor()
{
    auto editor = std::make_unique<Editor>(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    editor->setViewport(QSizeF(782, 560));
    return editor;
}

PointerInput snapshotPointer(QPointF point) { return PointerInput{point, false, 1, 6}; }

// Replaces the whole style with a default one, so no field from an earlier change survives.
void standardStyle(Editor& editor)
{
    editor.restyle([](MarkStyle& style) { style = MarkStyle{}; });
}

// One styled picture: name ends its file name, kind picks the sample mark to select, and apply
// runs on the editor while that mark is selected.
struct StyleChange {
    const char* name;
    MarkKind kind;
    std::function<void(Editor&)> apply;
};

QList<StyleChange> styleChanges()
{
    // Wraps a change of style fields as an action on an editor. The change is captured by value,
    // since the returned action outlives this call.
    const auto restyle = [](std::function<void(MarkStyle&)> change) {
        return [change](Editor& editor) { editor.restyle(change); };
    };
    return {
        {"arrow-thin-blue", MarkKind::arrow, restyle([](MarkStyle& s) { s.color = MarkColor::blue; s.thickness = Thickness::thin; })},
        {"line-thick-yellow", MarkKind::line, restyle([](MarkStyle& s) { s.color = MarkColor::yellow; s.thickness = Thickness::thick; })},
        {"rectangle-filled-green", MarkKind::rectangle, restyle([](MarkStyle& s) { s.color = MarkColor::green; s.filled = true; })},
        {"ellipse-outline-white", MarkKind::ellipse, restyle([](MarkStyle& s) { s.color = MarkColor::white; s.thickness = Thickness::thick; })},
        {"highlighter-thick-orange", MarkKind::highlighter,
         restyle([](MarkStyle& s) { s.color = MarkColor::orange; s.thickness = Thickness::thick; })},
        {"pen-thin-black", MarkKind::pen, restyle([](MarkStyle& s) { s.color = MarkColor::black; s.thickness = Thickness::thin; })},
        {"text-large-backing-purple", MarkKind::text,
         [](Editor& editor) {
             // Text size is set through a call of its own, not through the style, so this entry
             // and the step entry spell out the whole action. One entry may therefore add more
             // than one undo step.
             editor.restyle([](MarkStyle& s) { s.color = MarkColor::purple; s.backing = true; });
             editor.setTextSize(TextSize::large);
         }},
        {"step-small-red", MarkKind::step,
         [](Editor& editor) {
             editor.restyle([](MarkStyle& s) { s.color = MarkColor::red; });
             editor.setTextSize(TextSize::small);
         }},
    };
}

qsizetype undoSteps(const Editor& editor) { return editor.document() ? editor.document()->undoStack().size() : 0; }

} // namespace

bool Snapshots::writeWindow(Editor& editor, const QString& path, QSize size, Platform::Clipboard& clipboard)
{
    ContentView view(&editor, false, &clipboard, nullptr, ToolKit::FrostContext::snapshot());
    // Set before the view is resized, so a smaller size passed in is raised to this minimum.
    view.setMinimumSize(smallestSize);
    const auto png = pngOf(pictureOf(view, size));
    if (!png) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    // writeBytes has already printed the failure, so nothing more is said here.
    if (!PictureFiles::writeBytes(*png, path))
        return false;
    // Off screen there is no window frame (the window manager draws it): the
    // picture is the content.
    ToolKit::Snapshotting::say(QStringLiteral("Wrote %1 (%2 × %3 pt)").arg(path).arg(view.width()).arg(view.height()));
    return true;
}

// The theme belongs to a store shared by the process. The current one is remembered and selected
// again before the result is looked at, so a failed render restores it as well.
bool Snapshots::writeFormatPicker(const QString& path, const QString& theme)
{
    auto& themes = ToolKit::ThemeStore::shared();
    const QString was = themes.current().id;
    themes.select(theme, false);
    // Declared outside the block below so that the bytes outlive the widgets. The box is destroyed
    // at the end of that block, before the old theme comes back, and so never sees the second
    // switch.
    QByteArray png;
    {
        ToolKit::FrostRoot box(ToolKit::FrostRoot::Kind::window, ToolKit::FrostContext::snapshot());
        auto* picker = new FormatPicker(ExportFormat::png, [](ExportFormat) {});
        box.setContent(picker);
        // The picture takes the chooser's preferred size. A failed encode becomes an empty array,
        // which is what the check after the theme is restored looks for.
        png = pngOf(pictureOf(box, picker->sizeHint())).value_or(QByteArray());
    }
    themes.select(was, false);
    if (png.isEmpty()) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    if (!PictureFiles::writeBytes(png, path))
        return false;
    ToolKit::Snapshotting::say(QStringLiteral("Wrote ") + path);
    return true;
}

bool Snapshots::write(const QString& directory)
{
    if (!QDir().mkpath(directory)) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to write ") + directory);
        return false;
    }
    const QDir dir(directory);
    const auto file = [&dir](const QString& name) { return dir.filePath(name + QStringLiteral(".png")); };
    const auto sample = SampleScreenshot::draw();
    if (!sample) {
        ToolKit::Snapshotting::say(QStringLiteral("Failed to draw the sample screenshot"));
        return false;
    }
    bool all = PictureFiles::writePNG(sample->picture.image, file(QStringLiteral("sample")), sample->picture.unit);
    // The pictures' own clipboard: the user's is never read or written.
    Platform::MemoryClipboard clipboard;
    // Writes one window picture and folds the result into the flag. The call stands left of &&, so
    // a picture is attempted even when an earlier one failed.
    const auto window = [&](Editor& editor, const QString& name, QSize size = windowSize) {
        all = writeWindow(editor, file(name), size, clipboard) && all;
    };

    const auto empty = newEditor();
    window(*empty, QStringLiteral("empty"));
    empty->setDropTargeted(true);
    window(*empty, QStringLiteral("empty-drop"));
    // Each flag is cleared before the next is set, so a picture shows one special state at a time.
    empty->setDropTargeted(false);
    empty->setShortcutTaken(true);
    window(*empty, QStringLiteral("empty-shortcut-taken"));

    const auto marks = newEditor();
    marks->load(*sample);
    const SampleMarks::Ids ids = SampleMarks::place(*marks);
    marks->pick(EditorTool::select);
    window(*marks, QStringLiteral("marks"));
    // QHash gives its keys in no fixed order; sorting by raw value keeps the pictures and their
    // printed lines in the same order on every run.
    QList<MarkKind> kinds = ids.keys();
    std::sort(kinds.begin(), kinds.end(),
              [](MarkKind a, MarkKind b) { return MarkKinds::rawValue(a) < MarkKinds::rawValue(b); });
    for (const MarkKind kind : kinds) {
        marks->commitText();
        const qint64 id = ids.value(kind);
        // An id whose mark is no longer on the sheet clears the selection instead, and the picture
        // is still written.
        const bool there = marks->document() && marks->document()->sheet().mark(id);
        marks->select(there ? std::optional<qint64>(id) : std::nullopt);
        window(*marks, QStringLiteral("selected-") + MarkKinds::rawValue(kind));
    }
    const auto idOf = [&ids](MarkKind kind) {
        return ids.contains(kind) ? std::optional<qint64>(ids.value(kind)) : std::nullopt;
    };
    marks->commitText();
    marks->select(std::nullopt);
    marks->setShortcutTaken(true);
    marks->select(idOf(MarkKind::rectangle));
    window(*marks, QStringLiteral("marks-shortcut-taken"));
    window(*marks, QStringLiteral("marks-shortcut-taken-smallest"), smallestSize);
    marks->setShortcutTaken(false);
    window(*marks, QStringLiteral("marks-smallest"), smallestSize);

    for (const StyleChange& change : styleChanges()) {
        marks->commitText();
        marks->select(std::nullopt);
        // The undo depth is read after the pending text is committed, so a step from that commit
        // is kept. Undoing back to this depth removes what the change added, however many steps it
        // took: from 12 before and 14 after, two are undone. The canUndo test ends the loop if the
        // depth cannot be reached.
        const qsizetype before = undoSteps(*marks);
        marks->pick(EditorTool::select);
        marks->select(idOf(change.kind));
        change.apply(*marks);
        window(*marks, QStringLiteral("style-") + QString::fromLatin1(change.name));
        // Back to the sample marks for the next style.
        while (marks->document() && undoSteps(*marks) > before && marks->canUndo())
            marks->undo();
    }

    marks->commitText();
    marks->select(std::nullopt);
    marks->pick(EditorTool::text);
    standardStyle(*marks);
    // Press and release at the same point make a click without a drag.
    marks->press(snapshotPointer(QPointF(880, 196)));
    marks->release(snapshotPointer(QPointF(880, 196)));
    marks->setEditingText(QStringLiteral("Rotate this key\nevery 90 days"));
    window(*marks, QStringLiteral("typing"));
    marks->restyle([](MarkStyle& s) {
        s.color = MarkColor::white;
        s.backing = true;
    });
    marks->setTextSize(TextSize::large);
    window(*marks, QStringLiteral("typing-backing"));
    // The text is emptied before the commit, so the typed words are not what gets committed.
    marks->setEditingText(QString());
    marks->commitText();
    standardStyle(*marks);
    marks->pick(EditorTool::blur);
    window(*marks, QStringLiteral("tool-blur"));
    marks->pick(EditorTool::crop);
    window(*marks, QStringLiteral("crop-empty"));
    // The same drag as for the exported crop, but applyCrop is not called here: the picture shows
    // the area while it is still pending, and the sample keeps its size for the pictures that
    // follow.
    marks->press(snapshotPointer(QPointF(390, 150)));
    marks->drag(snapshotPointer(QPointF(1570, 760)));
    marks->release(snapshotPointer(QPointF(1570, 760)));
    window(*marks, QStringLiteral("crop"));
    marks->pick(EditorTool::select);
    // Each round reads the scale again and moves to the step above it, so the final zoom depends
    // on the scale that fits the viewport.
    for (int step = 0; step < 3; ++step)
        marks->zoomTo(CanvasPlacement::zoomStepAbove(marks->scale(marks->viewport())));
    window(*marks, QStringLiteral("zoom-200"));
    // Returns to the fitted view, or the remaining window pictures would stay zoomed in.
    marks->zoomToFit();
    marks->setDropTargeted(true);
    window(*marks, QStringLiteral("marks-drop"));
    marks->setDropTargeted(false);
    marks->flash(QStringLiteral("Copied 1600 × 1000 px picture"));
    window(*marks, QStringLiteral("notice"));
    marks->clearNotice();
    empty->clearNotice();

    all = writeFormatPicker(file(QStringLiteral("save-format-light")), QStringLiteral("coral")) && all;
    all = writeFormatPicker(file(QStringLiteral("save-format-dark")), QStringLiteral("midnight")) && all;
    // The export runs on an editor of its own, so nothing done to the marks above shows in it. It
    // is called before the flag is tested, so it runs whatever failed earlier.
    return OutputPictures::write(*sample, directory) && all;
}

} // namespace Inkwen
