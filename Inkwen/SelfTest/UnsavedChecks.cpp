/*
 * Follows one editor through changes, undo, copies and saves, asking after each whether work would
 * be lost, and then puts a controller's closing guard on top of it. What counts as saved is a
 * particular state of a particular picture, so undo, redo and late exports can move the answer
 * either way. The guard checks run in a fixed order, since each one inherits the picture, the
 * saved state and the number of questions asked so far. The clipboard and settings are in memory,
 * but the saves write real files to the given folder.
 */
#include "Inkwen/SelfTest/UnsavedChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Geometry/CanvasPlacement.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Window/Controller.h"
#include "Inkwen/Window/UnsavedChoice.h"
#include "Platform/Clipboard/MemoryClipboard.h"

#include <QDir>
#include <QFileInfo>

namespace Inkwen::SelfTest {
namespace {

// Empty when the grey picture can't be made, which leaves the caller to decide what to do.
std::optional<LoadedPicture> greyShot(const QString& name)
{
    const auto picture = greyPicture(400, 300);
    if (!picture)
        return std::nullopt;
    return LoadedPicture{*picture, PictureSource{name, std::nullopt}};
}

// Does nothing if there is no picture to load; the editor then keeps what it had, and the checks
// that follow show it.
void loadShot(Editor& editor, const QString& name)
{
    if (const auto shot = greyShot(name))
        editor.load(*shot);
}

// Empty both with no picture and with no marks. The result goes straight to select, which takes an
// optional id.
std::optional<qint64> firstMark(const Editor& editor)
{
    if (!editor.document() || editor.document()->sheet().marks.isEmpty())
        return std::nullopt;
    return editor.document()->sheet().marks.first().id;
}

// False when no picture is open, so it tells a picture without marks from one that was put away.
bool openWithoutMarks(const Editor& editor) { return editor.document() && editor.document()->sheet().marks.isEmpty(); }

void arrowStroke(Editor& editor)
{
    chooseTool(editor, EditorTool::arrow);
    stroke(editor, QPointF(20, 20), QPointF(200, 100));
}

void lineStroke(Editor& editor)
{
    chooseTool(editor, EditorTool::line);
    stroke(editor, QPointF(20, 200), QPointF(200, 200));
}

// Leaves the box open on purpose. The words are not a mark until the caller, or something the
// caller does, commits them.
void textBox(Editor& editor, const QString& words)
{
    editor.pick(EditorTool::text);
    click(editor, QPointF(40, 40));
    editor.setEditingText(words);
}

} // namespace

void unsavedChecks(CheckRecorder& recorder, const QString& folder)
{
    Platform::MemoryClipboard clipboard;
    Editor editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    // The texts contain characters beyond ASCII, such as the ellipsis, so they are decoded as
    // UTF-8.
    const auto check = [&](const char* text, bool passed) { recorder.check(QString::fromUtf8(text), passed); };
    // Asks the editor anew on each call, so its result follows every step.
    const auto unsaved = [&] { return editor.hasUnsavedChanges(); };

    check("unsaved: with nothing open there is nothing to lose", !unsaved());
    loadShot(editor, QStringLiteral("Shot"));
    check("unsaved: a picture just opened is not unsaved", !unsaved());
    arrowStroke(editor);
    check("unsaved: a mark makes it unsaved", unsaved());
    editor.undo();
    check("unsaved: undoing back to how it was opened makes it clean again", !unsaved());
    editor.redo();
    check("unsaved: redoing the mark makes it unsaved again", unsaved());
    // The state with one arrow is now the saved one. From here the history has three states: as
    // opened, arrow as copied, and arrow nudged. Only the last of them counts as unsaved.
    editor.copyNow(clipboard);
    check("unsaved: Copy counts as saved", !unsaved());
    editor.zoomTo(CanvasPlacement::zoomStepAbove(editor.scale(editor.viewport())));
    editor.pick(EditorTool::select);
    editor.select(firstMark(editor));
    check("unsaved: zooming, changing tool and selecting change nothing", !unsaved());
    editor.nudge(1, 0);
    check("unsaved: a change after copying is unsaved", unsaved());
    editor.undo();
    check("unsaved: undoing back to what was copied is clean", !unsaved());
    // This state differs from the copy, yet it holds nothing the user made, so it must not count
    // as unsaved.
    editor.undo();
    check("unsaved: undoing past what was copied loses nothing: no marks, the picture as opened",
          !unsaved() && openWithoutMarks(editor));
    // Two redos are needed to come back to the nudged arrow: the first restores the arrow as
    // copied, the second the nudge.
    editor.redo();
    editor.redo();
    check("unsaved: redoing the nudge is a change since the copy", unsaved());
    editor.save(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Shot (marked up).png"))), ExportFormat::png);
    check("unsaved: Save counts as saved", !unsaved());
    editor.select(firstMark(editor));
    editor.deleteSelection();
    check("unsaved: with every mark deleted there is nothing to lose", !unsaved() && openWithoutMarks(editor));
    // The drag only proposes a frame; the picture changes at applyCrop. The check after that shows
    // that having no marks is not enough to be clean once the picture itself is cropped.
    editor.pick(EditorTool::crop);
    stroke(editor, QPointF(50, 50), QPointF(250, 200));
    check("unsaved: choosing a crop is not a change", !unsaved());
    editor.applyCrop();
    check("unsaved: a crop with no marks is still a change", unsaved());
    // Makes the cropped picture the saved state, so that the text is the only thing the next two
    // checks can react to.
    editor.copyNow(clipboard);
    textBox(editor, QStringLiteral("words"));
    check("unsaved: words still being typed are not yet a change…", !unsaved());
    editor.commitText();
    check("unsaved: …and are once they are on the picture", unsaved());
    editor.closePicture();
    check("unsaved: with the picture put away there is nothing unsaved",
          !unsaved() && !editor.document() && editor.status().isEmpty() && !editor.selection());

    loadShot(editor, QStringLiteral("Shot"));
    arrowStroke(editor);
    // The job holds the picture with one mark. Finishing it after the line was added may count
    // that earlier state as saved, but not the present one with two.
    const auto earlier = editor.makeExportJob();
    lineStroke(editor);
    if (earlier)
        editor.finishDragOut(*earlier, true);
    check("unsaved: a copy that was taken before the last change doesn't make that change saved", unsaved());
    // The new picture gets the same single arrow as the job, so comparing marks or their number
    // would wrongly match. The job has to be tied to the picture it was made from.
    loadShot(editor, QStringLiteral("Next"));
    arrowStroke(editor);
    if (earlier)
        editor.finishDragOut(*earlier, true);
    check("unsaved: nor does a copy of the picture that was open before this one", unsaved());

    // Records the quitting flag of each question, so both the number of questions and their order
    // can be checked.
    QList<bool> asked;
    // The callback captures this by reference, so a new value here changes the reply of the same
    // controller from then on.
    UnsavedChoice answer = UnsavedChoice::cancel;
    const QString next = QDir(folder).filePath(QStringLiteral("Next (marked up).png"));
    {
        // The controller is not started here, so the guard has to work without it. The scope ends
        // its use of the editor, clipboard and callbacks while they still exist.
        Controller controller(&editor, [](std::function<void()>) { return true; }, [] {}, &clipboard);
        controller.tidiesDragFolder = false;
        controller.answerForUnsaved = [&](bool quitting) {
            asked.append(quitting);
            return answer;
        };
        controller.saveForGuard = [&] {
            // The result is a variant, and only a URL equal to the requested one counts as saved.
            // Anything else returns false and must keep the window open.
            const auto result = editor.save(QUrl::fromLocalFile(next), ExportFormat::png);
            const auto* url = std::get_if<QUrl>(&result);
            return url && *url == QUrl::fromLocalFile(next);
        };
        bool closes = controller.mayClose(true);
        check("unsaved: quitting with unsaved marks asks, and Cancel stops the quit with the marks intact",
              !closes && asked == QList<bool>{true} && editor.document() && editor.document()->sheet().marks.size() == 1 && unsaved());
        closes = controller.mayClose(false);
        check("unsaved: closing the window asks the same", !closes && asked == QList<bool>{true, false});
        // This is the third question. The guard has to run saveForGuard and go by its result, and
        // keep the picture open afterwards.
        answer = UnsavedChoice::save;
        closes = controller.mayClose(false);
        check("unsaved: choosing Save saves, and then lets the window close with the picture kept",
              closes && !unsaved() && editor.document() && QFileInfo::exists(next));
        closes = controller.mayClose(true);
        check("unsaved: once saved, quitting asks nothing", closes && asked.size() == 3);
        lineStroke(editor);
        // Stands for a save the user backed out of. The answer is still Save, so this is the
        // fourth question, and the new line must stay unsaved.
        controller.saveForGuard = [] { return false; };
        closes = controller.mayClose(true);
        check("unsaved: if the save is cancelled, so is the quit", !closes && unsaved() && asked.size() == 4);
        answer = UnsavedChoice::discard;
        closes = controller.mayClose(true);
        check("unsaved: choosing not to save lets the quit go ahead and puts the picture away",
              closes && !editor.document() && asked.size() == 5);
        const bool quits = controller.mayClose(true);
        closes = controller.mayClose(false);
        check("unsaved: with nothing open, closing and quitting ask nothing", quits && closes && asked.size() == 5);
        loadShot(editor, QStringLiteral("Typing"));
        textBox(editor, QStringLiteral("almost lost"));
        answer = UnsavedChoice::cancel;
        // Words in an open box don't count as unsaved, as checked earlier, so the guard must
        // commit them before it tests for changes. Otherwise it would let the window close without
        // a sixth question.
        closes = controller.mayClose(false);
        check("unsaved: words still being typed when the window is closed are put on the picture and asked about",
              !closes && editor.document() && !editor.document()->sheet().marks.isEmpty() &&
                  editor.document()->sheet().marks.first().text == QStringLiteral("almost lost") && asked.size() == 6);
    }
    editor.clearNotice();
}

} // namespace Inkwen::SelfTest
