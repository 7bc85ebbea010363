#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Views/CanvasPane.h"
#include "Inkwen/Views/CanvasView.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Views/DragRow.h"
#include "ToolKit/Export/DragStarter.h"
#include "Inkwen/Views/Sidebar.h"
#include "Inkwen/Views/ToolStrip.h"
#include "Inkwen/Window/Controller.h"
#include "Inkwen/Window/FormatPicker.h"
#include "Inkwen/tests/EditorFixture.h"
#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Symbols/SymbolTable.h"
#include "TestSupport/HeldClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "TestSupport/TestPictures.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Host/ToolHost.h"

#include <QPainter>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextCursor>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <utime.h>

#ifndef KESP_INKWEN_PICTURES
// Used when the build defines no folder of its own. The path is relative, so the pictures land
// under the directory the tests are run from.
#define KESP_INKWEN_PICTURES "pictures/inkwen"
#endif

using namespace Inkwen;
using InkwenTest::EditorFixture;

namespace {

// Records drags instead of running the window system's drag loop.
class RecordingStarter : public ToolKit::DragStarter {
public:
    // One entry for a started drag, holding the URLs it carried, so the list's size counts the
    // drags.
    QList<QList<QUrl>> drags;
    QSize pictureSize;
    // The answer start() gives: true stands for a drop that some target accepted, which the drag
    // row takes as a save.
    bool dropped = true;
    // The starter takes over the mime data, as a real QDrag would, so it must delete it. The URLs
    // are copied out first, because they are gone with the data. It returns at once, so a drag
    // begins and ends within the mouse move that set it off.
    bool start(QWidget*, QMimeData* data, const QPixmap& picture, const QPoint&) override
    {
        drags.append(data->urls());
        pictureSize = picture.size();
        delete data;
        return dropped;
    }
};

class WindowFixture : public EditorFixture {
protected:
    Platform::MemoryClipboard clipboard;
    int registrations = 0;
    int unregistrations = 0;
    // Set to false before start() to act out a shortcut that another program already holds.
    bool registerAnswer = true;

    // The callback handed over for the shortcut is dropped, so the shortcut can never fire here.
    // The lambdas keep a pointer to the fixture and the controller keeps the clipboard's address,
    // so the controller must be gone before the fixture is.
    std::unique_ptr<Controller> makeController()
    {
        return std::make_unique<Controller>(
            editor.get(),
            [this](std::function<void()>) {
                ++registrations;
                return registerAnswer;
            },
            [this] { ++unregistrations; }, &clipboard);
    }

    // Goes through the editor's current transform, so the result holds until the zoom, the scroll
    // position or the canvas size changes. Mouse events need whole points, and the rounding can
    // shift the picture point slightly, which is why callers compare with a tolerance.
    static QPoint viewPoint(CanvasView* canvas, Editor& editor, QPointF picturePoint)
    {
        return editor.transform(canvas->size()).toView(picturePoint).toPoint();
    }
};

using EditorWindow = WindowFixture;

} // namespace

// Takes one drag and one typed text through the real widgets. The drag runs from (50, 50) to (150,
// 120), so the mark should be 100 by 70, and it must come out that way even though Shift squared
// it for a moment.
TEST_F(EditorWindow, TheCanvasDrawsWithTheMouse)
{
    ContentView view(editor.get(), false, &clipboard);
    view.resize(1120, 740);
    view.show();
    openPicture(400, 300);
    // At scale 1 a view point is as long as a picture point, so rounding to whole view points
    // costs less than one picture point.
    editor->zoomTo(1);
    CanvasView* canvas = view.canvasPane()->canvas();
    ASSERT_TRUE(canvas);
    editor->pick(EditorTool::rectangle);
    const QPoint a = viewPoint(canvas, *editor, {50, 50}), b = viewPoint(canvas, *editor, {150, 120});
    QTest::mousePress(canvas, Qt::LeftButton, {}, a);
    QTest::mouseMove(canvas, b);
    // This event names the left button as held, which is what makes a move part of a drag rather
    // than a hover.
    QMouseEvent move(QEvent::MouseMove, b, canvas->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    // Shift pressed mid-drag makes a square at once.
    QTest::keyPress(canvas, Qt::Key_Shift);
    // The mark is already in the sheet while the drag goes on, so its shape can be read before the
    // button is let go.
    EXPECT_EQ(sheet().marks.last().rect().width(), sheet().marks.last().rect().height());
    // Shift is let go before the mouse button, so the shape returns to the free 100 by 70 that is
    // checked after the release.
    QTest::keyRelease(canvas, Qt::Key_Shift);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
    ASSERT_EQ(sheet().marks.size(), 1);
    // View points are whole, so the picture points land within a pixel.
    const QRectF drawn = sheet().marks.first().rect();
    EXPECT_NEAR(drawn.left(), 50, 1);
    EXPECT_NEAR(drawn.top(), 50, 1);
    EXPECT_NEAR(drawn.width(), 100, 1);
    EXPECT_NEAR(drawn.height(), 70, 1);
    // Press, moves, the Shift change and release together make a single undo step.
    EXPECT_EQ(undoSteps(), 1);

    // Typing on the picture.
    editor->pick(EditorTool::text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, viewPoint(canvas, *editor, {200, 200}));
    // The box exists while words are being typed: the click makes it, and committing takes it away
    // again.
    ASSERT_TRUE(canvas->textBox());
    QTest::keyClicks(canvas->textBox(), QStringLiteral("Hi"));
    // Alt with Return breaks the line, while Return alone commits the text and closes the box.
    // Hence the mark reads "Hi", a line break, "there", with no break at the end.
    QTest::keyClick(canvas->textBox(), Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(canvas->textBox(), QStringLiteral("there"));
    QTest::keyClick(canvas->textBox(), Qt::Key_Return);
    EXPECT_FALSE(canvas->textBox());
    EXPECT_EQ(sheet().marks.last().text, u"Hi\nthere");
}

// Zoomed in, the picture runs past the canvas on every side and nothing lies
// over it: the picture shows as it is up to the canvas's edges, a press
// anywhere on the canvas, right at its edges too, is the editor's press at
// that point, and the wheel and the touchpad scroll the picture.
TEST_F(EditorWindow, AZoomedCanvasTakesEveryPressUpToItsEdgesAndScrollsByWheelAndTouchpad)
{
    ContentView view(editor.get(), false, &clipboard);
    view.resize(1120, 740);
    view.show();
    // The presses further down go through the window handle, which needs a window that is really
    // on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    editor->load(LoadedPicture{InkwenTest::picture(1600, 1000, 1, Qt::white), PictureSource{QStringLiteral("shot"), std::nullopt}});
    CanvasView* canvas = view.canvasPane()->canvas();
    // Clicks the button until the scale reaches 2. The check after it then makes sure that a step
    // lands on 200% exactly and does not jump past it.
    while (editor->scale(editor->viewport()) < 2)
        QTest::mouseClick(view.canvasPane()->zoomInButton(), Qt::LeftButton);
    ASSERT_EQ(editor->zoomPercent(), u"200%");
    // A picture point p shows at origin + scale * p. At scale 2 the picture is 3200 by 2000 view
    // points, larger than the whole 1120 by 740 window, so the origin has to be negative and the
    // far edges have to lie beyond the canvas.
    const CanvasTransform zoomed = editor->transform(canvas->size());
    ASSERT_LT(zoomed.originX, 0);
    ASSERT_LT(zoomed.originY, 0);
    ASSERT_GT(zoomed.originX + zoomed.scale * 1600, canvas->width());
    ASSERT_GT(zoomed.originY + zoomed.scale * 1000, canvas->height());

    // The canvas covers 0 to w - 1 and 0 to h - 1, so the last pixels are w - 1 and h - 1, not w
    // and h.
    const int w = canvas->width(), h = canvas->height();
    // A point a pixel or two in from each edge, and the edge's last pixel.
    const struct {
        const char* edge;
        QPoint at;
        QPoint rim;
    } edges[] = {
        {"left", {1, h / 2}, {0, h / 2}},
        {"right", {w - 2, h / 2}, {w - 1, h / 2}},
        {"top", {w / 3, 1}, {w / 3, 0}},
        {"bottom", {w / 3, h - 2}, {w / 3, h - 1}},
        {"bottom right", {w - 3, h - 3}, {w - 1, h - 1}},
    };

    // The white picture, not the well, up to each edge.
    const QImage shown = canvas->grab().toImage();
    // Looks at both points of an edge, since a border or a shadow one pixel wide would show at the
    // rim and be missed a pixel further in.
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.edge);
        for (const QPoint& at : {edge.at, edge.rim})
            EXPECT_EQ(shown.pixelColor(at).name().toStdString(), "#ffffff");
    }

    // Presses through the window, as a person's land: each one places a
    // numbered step where it was.
    editor->pick(EditorTool::step);
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.edge);
        const QPoint inWindow = canvas->mapTo(&view, edge.at);
        // childAt gives the topmost child at the point, so a widget laid over the canvas would be
        // found here instead of the canvas.
        QWidget* hit = view.childAt(inWindow);
        EXPECT_EQ(hit, canvas) << "something lies over the canvas: " << (hit ? hit->metaObject()->className() : "nothing");
        // Counted afresh for each edge, because the steps placed at earlier edges stay in the
        // sheet.
        const qsizetype before = sheet().marks.size();
        // Sent to the window rather than to the canvas, so Qt itself decides which widget gets the
        // press. Sending it straight to the canvas would pass even with something lying on top.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, inWindow);
        ASSERT_EQ(sheet().marks.size(), before + 1) << "the press never reached the editor";
        const Mark& step = sheet().marks.last();
        EXPECT_EQ(step.kind, MarkKind::step);
        // Uses the transform taken before the first press. That is sound as long as no press
        // scrolls the picture, which is checked after the loop.
        const QPointF meant = zoomed.toPicture(edge.at);
        EXPECT_NEAR(step.points.first().x(), meant.x(), 1);
        EXPECT_NEAR(step.points.first().y(), meant.y(), 1);
    }
    EXPECT_EQ(editor->transform(canvas->size()).originX, zoomed.originX) << "a press scrolled the picture";
    EXPECT_EQ(editor->transform(canvas->size()).originY, zoomed.originY) << "a press scrolled the picture";

    // The wheel moves the picture 12 points a notch, the touchpad point for
    // point, also where the pointer is at an edge.
    const QPoint atEdge(w - 2, h / 2);
    // The wheel row has no pixel delta, so its angle of -120, one notch, has to give -12. The
    // touchpad row has both: read by angle, -30 and 17 would move the picture just -3 and 1.7, so
    // the expected -30 and 17 prove that the pixel delta wins.
    const struct {
        const char* by;
        QPoint pixels;
        QPoint angle;
        QPointF moved;
    } scrolls[] = {
        {"wheel", {}, {0, -120}, {0, -12}},
        {"touchpad", {-30, 17}, {-30, 17}, {-30, 17}},
    };
    for (const auto& scroll : scrolls) {
        SCOPED_TRACE(scroll.by);
        const CanvasTransform before = editor->transform(canvas->size());
        // The event goes to whichever widget lies at that point, with the position mapped into
        // that widget's own coordinates, as Qt would deliver it.
        QWidget* hit = view.childAt(canvas->mapTo(&view, atEdge));
        ASSERT_TRUE(hit);
        QWheelEvent wheel(hit->mapFrom(canvas, QPointF(atEdge)), canvas->mapToGlobal(QPointF(atEdge)), scroll.pixels,
                          scroll.angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(hit, &wheel);
        // The scroll shows as a change of the origin alone, so the difference of the two
        // transforms is the distance moved in view points.
        const CanvasTransform after = editor->transform(canvas->size());
        EXPECT_NEAR(after.originX - before.originX, scroll.moved.x(), 0.01);
        EXPECT_NEAR(after.originY - before.originY, scroll.moved.y(), 0.01);
    }
}

// The badge normally sits 10 points in from the crop's top left corner. The first crop starts at
// (100, 60) with a step mark at (112, 90) close to that corner, so the badge has to move away, and
// the second crop has nothing there.
TEST_F(EditorWindow, TheCropsSizeBadgeLeavesTheMarksInSight)
{
    ContentView view(editor.get(), false, &clipboard);
    view.resize(1120, 740);
    view.show();
    openPicture(800, 500);
    CanvasView* canvas = view.canvasPane()->canvas();
    ASSERT_TRUE(canvas);
    // A step mark just inside where the crop's top left corner will be.
    draw(EditorTool::step, {{112, 90}});
    ASSERT_EQ(sheet().marks.size(), 1);
    // Turns the area the mark paints, not just its point, into view coordinates, because the
    // badge's rectangle is given in those. The transform is read at the time of the call.
    const auto stepInView = [&] {
        const QRectF r = sheet().marks.first().paintBounds(sheet().picture.unit);
        const CanvasTransform t = editor->transform(canvas->size());
        return QRectF(t.toView(r.topLeft()), t.toView(r.bottomRight()));
    };

    editor->pick(EditorTool::crop);
    // One whole drag on the canvas, with its ends given in picture points. The corners are rounded
    // to view points on the way, so later checks read the crop back from the editor instead of
    // reusing these numbers.
    const auto chooseCrop = [&](QPointF from, QPointF to) {
        const QPoint a = viewPoint(canvas, *editor, from), b = viewPoint(canvas, *editor, to);
        QTest::mousePress(canvas, Qt::LeftButton, {}, a);
        QMouseEvent move(QEvent::MouseMove, b, canvas->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
    };
    chooseCrop({100, 60}, {700, 440});
    ASSERT_TRUE(editor->cropRect());
    const auto badge = canvas->cropBadge();
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->rect.intersects(stepInView())) << "the badge covers the step mark";
    // The badge gives the crop's size in the picture: 700 - 100 = 600 across and 440 - 60 = 380
    // down.
    EXPECT_EQ(badge->text, QStringLiteral("600 × 380"));
    const CanvasTransform t = editor->transform(canvas->size());
    const QRectF crop(t.toView(editor->cropRect()->topLeft()), t.toView(editor->cropRect()->bottomRight()));
    EXPECT_TRUE(crop.contains(badge->rect)) << "it stays inside the crop";

    // With nothing in its way it sits at the crop's top left corner.
    editor->pick(EditorTool::select);
    editor->pick(EditorTool::crop);
    chooseCrop({300, 200}, {700, 440});
    const auto plain = canvas->cropBadge();
    ASSERT_TRUE(plain);
    // Reuses the transform from the first crop, which is right because nothing in between zooms or
    // scrolls.
    const QRectF moved(t.toView(editor->cropRect()->topLeft()), t.toView(editor->cropRect()->bottomRight()));
    EXPECT_EQ(plain->rect.topLeft(), moved.topLeft() + QPointF(10, 10));
}

// Leaves the text uncommitted for the whole test, so that each new view finds the editor in the
// middle of typing. Three sizes with two orders of opening and typing give six windows.
TEST_F(EditorWindow, TheTypingBoxShowsEveryLineAtEverySize)
{
    openPicture(1600, 1000, 2);
    editor->pick(EditorTool::text);
    editor->press(at({880, 196}));
    editor->release(at({880, 196}));
    editor->setEditingText(QStringLiteral("Rotate this key\nevery 90 days"));
    for (const TextSize size : {TextSize::medium, TextSize::large, TextSize::small}) {
        editor->setTextSize(size);
        // A window opened on words already being typed, and one they are typed into.
        for (const bool openedFirst : {false, true}) {
            ContentView view(editor.get(), false, &clipboard);
            view.resize(1120, 740);
            view.show();
            if (openedFirst)
                editor->setEditingText(QStringLiteral("Rotate this key\nevery 90 days"));
            // Lets the layout and the scroll bar settle. Before that, the box's size and scroll
            // value need not be the final ones.
            QApplication::processEvents();
            QPlainTextEdit* box = view.canvasPane()->canvas()->textBox();
            ASSERT_TRUE(box);
            // A box too short for its text scrolls to keep the cursor in view, which would push
            // the first line out at the top. A value of 0 says that this has not happened.
            EXPECT_EQ(box->verticalScrollBar()->value(), 0) << int(size) << openedFirst;
            // Both lines fit the box: the first line's top and the last line's
            // bottom lie inside it.
            QTextCursor first(box->document());
            QTextCursor last(box->document());
            last.movePosition(QTextCursor::End);
            EXPECT_GE(box->cursorRect(first).top(), 0) << int(size) << openedFirst;
            // cursorRect is measured in the viewport's coordinates, so the limit is the viewport's
            // height and not that of the box with its frame.
            EXPECT_LE(box->cursorRect(last).bottom(), box->viewport()->height()) << int(size) << openedFirst;
        }
    }
}

// The menu depends on what lies under the point: a mark, bare picture, or no picture at all. The
// caller owns the menu it gets, hence the unique_ptr.
TEST_F(EditorWindow, ContextMenus)
{
    ContentView view(editor.get(), false, &clipboard);
    view.resize(1120, 740);
    view.show();
    openPicture(400, 300);
    CanvasView* canvas = view.canvasPane()->canvas();
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    draw(EditorTool::rectangle, {{200, 10}, {280, 80}});
    // The point (280, 40) is on the right edge of the second rectangle, which was drawn last and
    // so is the top mark.
    std::unique_ptr<QMenu> onMark(canvas->makeContextMenu(viewPoint(canvas, *editor, {280, 40})));
    ASSERT_TRUE(onMark);
    QStringList titles;
    for (QAction* a : onMark->actions())
        if (!a->isSeparator())
            titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Duplicate"), QStringLiteral("Delete"), QStringLiteral("Bring Forward"),
                                   QStringLiteral("Send Backward")}));
    // Indexes here count the separator, which the titles above leave out: Duplicate 0, Delete 1,
    // separator 2, Bring Forward 3, Send Backward 4.
    EXPECT_FALSE(onMark->actions()[3]->isEnabled()) << "the top mark cannot come forward";
    EXPECT_TRUE(onMark->actions()[4]->isEnabled());
    // Both rectangles end at y = 80, so (150, 200) is on the picture but misses them.
    std::unique_ptr<QMenu> empty(canvas->makeContextMenu(viewPoint(canvas, *editor, {150, 200})));
    ASSERT_EQ(empty->actions().size(), 2);
    EXPECT_EQ(empty->actions()[0]->text(), u"Copy Picture");
    EXPECT_EQ(empty->actions()[1]->text(), u"Save…");
    editor->closePicture();
    // Without a picture there is no menu to show, and a caller has to expect null.
    EXPECT_EQ(canvas->makeContextMenu({10, 10}), nullptr);
}

// The press is at x = 20. A move to 24 is 4 points and must do nothing, while a move to 25 is 5
// points and starts the drag. The file is written when the drag starts, so the folder has to stay
// empty until then.
TEST_F(EditorWindow, TheDragRowStartsAfterFourPoints)
{
    QTemporaryDir folder;
    DragRow row(editor.get());
    row.resize(280, 50);
    row.setFolder(folder.path());
    // Shared with the row, so the test can still read the recorded drags after handing the starter
    // over.
    auto starter = std::make_shared<RecordingStarter>();
    row.setStarter(starter);
    openPicture(4000, 1000);
    draw(EditorTool::rectangle, {{10, 10}, {800, 800}});
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent near(QEvent::MouseMove, QPointF(24, 20), QPointF(24, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &near);
    EXPECT_TRUE(starter->drags.isEmpty()) << "4 points is not yet a drag";
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    QMouseEvent far(QEvent::MouseMove, QPointF(25, 20), QPointF(25, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &far);
    ASSERT_EQ(starter->drags.size(), 1);
    EXPECT_EQ(QFileInfo(starter->drags.first().first().toLocalFile()).fileName(), u"shot (marked up).png");
    // The drag picture is scaled down to 220 across with its proportions kept: 4000 * 0.055 = 220
    // and 1000 * 0.055 = 55.
    EXPECT_EQ(starter->pictureSize, QSize(220, 55));
    // The starter has returned by now, so the editor's dragging state must have been cleared along
    // with it.
    EXPECT_FALSE(editor->isDraggingOut());
    EXPECT_FALSE(editor->hasUnsavedChanges()) << "a drop counts as saved";
    // A picture that already fits keeps its size and is not scaled up.
    EXPECT_EQ(DragRow::dragPictureSize(QSize(100, 80)), QSizeF(100, 80));
}

// The view is never shown, so this also proves that the strip and the sidebar follow the editor's
// changes and do not wait for a paint.
TEST_F(EditorWindow, TheToolStripAndSidebarFollowTheEditor)
{
    ContentView view(editor.get(), false, &clipboard);
    view.resize(1120, 740);
    EXPECT_FALSE(view.toolStrip()->toggle(EditorTool::arrow)->isEnabled()) << "no picture, no tools";
    EXPECT_FALSE(view.toolStrip()->undoButton()->isEnabled());
    EXPECT_EQ(ToolStrip::helpText(EditorTool::select), u"Select: Select, move and resize marks (V)");
    openPicture(400, 300);
    EXPECT_TRUE(view.toolStrip()->toggle(EditorTool::arrow)->isOn());
    // Goes from the widget to the editor. The checks after it go the other way, from the editor's
    // tool and crop to the texts in the sidebar.
    view.toolStrip()->toggle(EditorTool::crop)->click();
    EXPECT_EQ(editor->tool(), EditorTool::crop);
    EXPECT_TRUE(view.sidebar()->shownTexts().contains(QStringLiteral("Drag on the picture to choose the part to keep.")));
    stroke({{0, 0}, {200, 150}});
    EXPECT_TRUE(view.sidebar()->shownTexts().contains(QStringLiteral("200 × 150 px")));
    editor->pick(EditorTool::blur);
    EXPECT_TRUE(view.sidebar()->shownTexts().contains(Sidebar::hiddenHelp()));
    EXPECT_FALSE(Sidebar::hiddenHelp().contains(QStringLiteral("can't be brought back")));
    editor->zoomTo(0.476);
    // The shown zoom is rounded to a whole percent: 0.476 is 47.6, which reads as 48.
    EXPECT_EQ(view.canvasPane()->zoomText(), u"48%");
    EXPECT_EQ(view.canvasPane()->sizeText(), u"400 × 300 px");
}

// Walks through the answers to the question about unsaved marks: cancel keeps the window, save
// keeps it if the save fails, and discard lets it close and drops the picture. The second half
// does the same for a new picture that would replace a marked one.
TEST_F(EditorWindow, TheControllerAsksBeforeMarksAreLost)
{
    auto controller = makeController();
    controller->start();
    controller->start();
    EXPECT_EQ(registrations, 1);
    openPicture();
    EXPECT_TRUE(controller->mayClose(false)) << "an unchanged picture closes without a question";
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    // Notes the flag passed with each question, which tells quitting the program from closing the
    // window. The unchanged picture adds no entry, so the list ends with three.
    QList<bool> asked;
    controller->answerForUnsaved = [&](bool quitting) {
        asked.append(quitting);
        return UnsavedChoice::cancel;
    };
    EXPECT_FALSE(controller->mayClose(true));
    controller->answerForUnsaved = [&](bool quitting) {
        asked.append(quitting);
        return UnsavedChoice::save;
    };
    // Stands in for the save that the answer "save" sets off, and reports that it failed.
    controller->saveForGuard = [] { return false; };
    EXPECT_FALSE(controller->mayClose(false)) << "a save that did not happen keeps the window";
    controller->answerForUnsaved = [&](bool quitting) {
        asked.append(quitting);
        return UnsavedChoice::discard;
    };
    EXPECT_TRUE(controller->mayClose(false));
    EXPECT_FALSE(editor->document()) << "Close Without Saving forgets the picture";
    EXPECT_EQ(asked, (QList<bool>{true, false, false}));

    int replaceAsked = 0;
    controller->answerForReplace = [&] {
        ++replaceAsked;
        return false;
    };
    openPicture();
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    // open() returns false when the question is answered with no, and the marked picture stays.
    EXPECT_FALSE(editor->open(LoadedPicture{InkwenTest::picture(50, 50), {}}, QString()));
    EXPECT_EQ(replaceAsked, 1);
    controller->stop();
    controller->stop();
    EXPECT_EQ(unregistrations, 1);
    // The editor still has its marked picture here. stop() has taken the controller's question
    // away, so open() goes through and the count stays at 1.
    EXPECT_TRUE(editor->open(LoadedPicture{InkwenTest::picture(50, 50), {}}, QString())) << "after stop nobody asks";
    EXPECT_EQ(replaceAsked, 1);
}

// First a start whose shortcut is refused, then one that goes well. The host should hear of a
// change in the line's text, not of each change in the editor.
TEST_F(EditorWindow, TheStatusLineReachesTheHostOnlyWhenItChanges)
{
    QStringList reported;
    auto& host = ToolKit::ToolHost::shared();
    // The host is shared by the whole process, and the handler set below refers to a local list.
    // The earlier handler must be put back before the test returns, or a later report would write
    // to a list that is gone.
    const auto saved = host.statusChangedHandler;
    registerAnswer = false;
    auto controller = makeController();
    // Set before start(), because the refused shortcut is reported while start() runs.
    host.statusChangedHandler = [&](const QString& id) { reported.append(id); };
    controller->start();
    EXPECT_EQ(controller->statusLine(), u"Ctrl+Alt+Super+E is taken by another app");
    EXPECT_TRUE(editor->shortcutTaken());
    EXPECT_EQ(reported, QStringList{QStringLiteral("inkwen")});
    controller->stop();
    registerAnswer = true;
    reported.clear();
    auto second = makeController();
    second->start();
    openPicture();
    // The list was cleared before the second start, so starting and opening a picture together
    // account for one report.
    EXPECT_EQ(reported.size(), 1);
    editor->zoomTo(2);
    EXPECT_EQ(reported.size(), 1) << "the same line is not reported again";
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(second->statusLine(), u"shot · 1 mark");
    host.statusChangedHandler = saved;
}

// Calls handleKey directly and reads its answer: true means the key was used up, false means it is
// passed on to whatever has the focus. What a key does depends on the tool, the selection and the
// zoom, so the order of the steps matters.
TEST_F(EditorWindow, KeysAndMenus)
{
    auto controller = makeController();
    controller->start();
    openPicture(400, 300);
    controller->showMainWindow();
    QWidget* window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u"Inkwen");
    const auto key = [&](int k, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, k, mods, text);
        return controller->handleKey(&event, window);
    };
    EXPECT_TRUE(key(Qt::Key_R, {}, QStringLiteral("r")));
    EXPECT_EQ(editor->tool(), EditorTool::rectangle);
    // A letter picks a tool when pressed alone. With Shift or Control it is passed on, and the
    // rectangle tool stays.
    EXPECT_FALSE(key(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")));
    EXPECT_FALSE(key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("a")));
    EXPECT_EQ(editor->tool(), EditorTool::rectangle);
    EXPECT_FALSE(key(Qt::Key_Delete)) << "nothing selected: passed on";
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->select(id);
    EXPECT_TRUE(key(Qt::Key_Right, Qt::ShiftModifier));
    // With Shift, an arrow key moves the selected mark 10 points, here from x = 10 to 20.
    EXPECT_EQ(sheet().mark(id)->points[0], QPointF(20, 10));
    EXPECT_TRUE(key(Qt::Key_Delete));
    EXPECT_TRUE(sheet().marks.isEmpty());
    editor->zoomTo(4);
    const QPointF before = editor->center();
    // The mark was deleted above, so nothing is selected and the arrow scrolls the picture
    // instead. It goes 40 view points, which at scale 4 is 40 / 4 = 10 picture points.
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_DOUBLE_EQ(editor->center().x(), before.x() + 10) << "40 points at 400 %";
    editor->pick(EditorTool::text);
    stroke({{50, 250}});
    editor->setEditingText(QStringLiteral("Words"));
    editor->commitText();
    // The committed text mark is still selected after the change of tool, and Return depends on
    // that.
    editor->pick(EditorTool::select);
    EXPECT_TRUE(key(Qt::Key_Return)) << "Return rewords a selected text mark";
    ASSERT_TRUE(editor->editing());
    editor->commitText();
    editor->select(std::nullopt);
    EXPECT_FALSE(key(Qt::Key_Return)) << "nothing to do: passed on";
    editor->pick(EditorTool::crop);
    stroke({{10, 10}, {200, 200}});
    EXPECT_TRUE(key(Qt::Key_Return));
    // Return applies the crop from (10, 10) to (200, 200), which leaves 190 by 190 pixels.
    EXPECT_EQ(sheet().picture.pixelSize(), QSize(190, 190));

    QMenuBar* bar = controller->menu();
    QStringList titles;
    for (QAction* a : bar->actions())
        titles.append(a->text());
    // Compares the last five titles, so a menu placed ahead of File does not break the check.
    EXPECT_EQ(titles.mid(titles.size() - 5), (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Tools"),
                                                          QStringLiteral("View"), QStringLiteral("Window")}));
    QMenu* tools = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == u"Tools")
            tools = a->menu();
    ASSERT_TRUE(tools);
    editor->pick(EditorTool::pen);
    for (QAction* a : tools->actions()) {
        // The tool entries carry the tool's name as data, which is matched here in place of the
        // visible title. Checkable entries for other tools must be off, so a single tool is shown
        // as chosen.
        if (a->data().toString() == u"pen") {
            EXPECT_TRUE(a->isChecked());
        } else if (a->isCheckable()) {
            EXPECT_FALSE(a->isChecked());
        }
    }
    for (QAction* a : tools->actions())
        EXPECT_TRUE(a->shortcut().isEmpty()) << "tool letters are the key monitor's";
    editor->closePicture();
    for (QAction* a : tools->actions()) {
        if (a->isCheckable()) {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    controller->stop();
}

// A host may call any of these on a tool it has not started. Opening must do nothing, the getters
// must give empty or null, and neither quitting nor stopping may be held up. Stopping twice,
// without a start, has to work too.
TEST(EditorTool, BeforeStartNothingOpens)
{
    InkwenTool tool;
    tool.open();
    tool.open({QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png"))});
    EXPECT_TRUE(tool.statusLine().isEmpty());
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_TRUE(tool.shouldStop());
    tool.stop();
    tool.stop();
    EXPECT_EQ(InkwenTool::quickActions().size(), 3);
    EXPECT_EQ(InkwenTool::quickActions().first().id, u"area");
}

// Follows one started tool through its ways of getting a picture: files, cancelled captures, a
// capture that works, and a desktop that allows none.
TEST(EditorTool, OpensTheFirstPictureAndCapturesIntoTheEditor)
{
    QTemporaryDir folder;
    QImage image(64, 48, QImage::Format_RGBA8888);
    image.fill(Qt::darkGreen);
    const QString a = folder.filePath(QStringLiteral("first.png")), b = folder.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(TestSupport::writeFile(a, TestSupport::encoded(image, "png")));
    ASSERT_TRUE(TestSupport::writeFile(b, TestSupport::encoded(image, "png")));
    InkwenTool tool;
    tool.start(false);
    tool.open({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    ASSERT_TRUE(tool.editor()->document());
    // The name is the file's name without its ending, and the second file is not opened in its
    // place.
    EXPECT_EQ(tool.editor()->source().name, u"first");

    auto capture = std::make_unique<Platform::MemoryScreenCapture>();
    // The tool takes ownership, so this plain pointer is kept to change the outcome and read the
    // requests later. It must not be used once another capture is set.
    Platform::MemoryScreenCapture* stand = capture.get();
    tool.setScreenCapture(std::move(capture));
    // No outcome has been set yet, so all three captures end as cancelled. The requests still
    // record the mode that each action's id stands for, in order.
    for (const char* id : {"window", "screen", "area"})
        tool.perform(QString::fromLatin1(id));
    EXPECT_EQ(stand->requests(), (QList<Platform::CaptureMode>{Platform::CaptureMode::window, Platform::CaptureMode::screen,
                                                               Platform::CaptureMode::area}));
    EXPECT_EQ(tool.editor()->source().name, u"first") << "a cancelled capture changes nothing";
    QImage shot(80, 60, QImage::Format_RGBA8888);
    shot.fill(Qt::blue);
    stand->setOutcome(Platform::CaptureOutcome::captured(shot));
    tool.perform(QStringLiteral("screen"));
    EXPECT_FALSE(tool.editor()->source().name) << "opened as a pasted picture";
    EXPECT_EQ(tool.editor()->document()->sheet().picture.pixelSize(), QSize(80, 60));
    EXPECT_TRUE(tool.editor()->document()->sheet().marks.isEmpty());
    // A fresh capture has no marks, so the tool may be stopped without a question.
    EXPECT_TRUE(tool.shouldStop());

    auto none = std::make_unique<Platform::MemoryScreenCapture>();
    none->setUnavailable(QStringLiteral("no screen here"));
    tool.setScreenCapture(std::move(none));
    tool.perform(QStringLiteral("area"));
    EXPECT_EQ(tool.editor()->notice(), u"This desktop doesn't let Inkwen capture the screen.");
    tool.stop();
}

// A capture travels through the clipboard, whose answer comes once the X
// server lets it: the editor opens it only then, and a clipboard another
// program took meanwhile is said, with the editor's picture kept.
TEST(EditorTool, ACaptureOpensOnceTheClipboardHoldsIt)
{
    const struct {
        const char* name;
        // Handed to release(): true acts out another program holding the clipboard, so the capture
        // must not open, while false lets the write succeed.
        bool taken;
    } cases[] = {{"taken", false}, {"kept by another program", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QImage image(64, 48, QImage::Format_RGBA8888);
        image.fill(Qt::darkGreen);
        const QString first = folder.filePath(QStringLiteral("first.png"));
        ASSERT_TRUE(TestSupport::writeFile(first, TestSupport::encoded(image, "png")));
        // Declared before the tool, so it is destroyed after it. The tool keeps its address.
        TestSupport::HeldClipboard held;
        InkwenTool tool;
        tool.setClipboard(&held);
        tool.start(false);
        tool.open({QUrl::fromLocalFile(first)});
        ASSERT_TRUE(tool.editor()->document());
        auto capture = std::make_unique<Platform::MemoryScreenCapture>();
        QImage shot(80, 60, QImage::Format_RGBA8888);
        shot.fill(Qt::blue);
        capture->setOutcome(Platform::CaptureOutcome::captured(shot));
        tool.setScreenCapture(std::move(capture));
        tool.perform(QStringLiteral("screen"));
        // The capture has been made, but its write is still waiting. Exactly one must be pending,
        // or release() would not be answering this capture.
        ASSERT_EQ(held.held(), 1);
        EXPECT_EQ(tool.editor()->source().name, u"first") << "nothing opens before the clipboard holds the capture";
        held.release(c.taken);
        if (c.taken) {
            EXPECT_EQ(tool.editor()->source().name, u"first");
            EXPECT_EQ(tool.editor()->notice(), u"Couldn't put the capture on the clipboard.");
        } else {
            EXPECT_FALSE(tool.editor()->source().name) << "opened as a pasted picture";
            EXPECT_EQ(tool.editor()->document()->sheet().picture.pixelSize(), QSize(80, 60));
        }
        tool.stop();
    }
}

// Saves pictures of the window for people to look at. Apart from the size and a successful save,
// nothing about their content is checked.
TEST_F(EditorWindow, WritesThePicturesOfTheWindow)
{
    const QString folder = QStringLiteral(KESP_INKWEN_PICTURES);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Showing the view and handling events first lets the layout take the new size before the
    // grab. The grab is in device pixels, so its size is divided by the pixel ratio before it is
    // compared with the size asked for.
    const auto write = [&](QWidget& view, const QString& name, QSize size) {
        view.resize(size);
        view.show();
        QApplication::processEvents();
        const QImage picture = view.grab().toImage();
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), size);
        EXPECT_TRUE(picture.save(folder + u'/' + name)) << name.toStdString();
    };
    {
        ContentView view(editor.get(), false, &clipboard);
        write(view, QStringLiteral("window-empty.png"), QSize(1120, 740));
    }
    QImage page(1600, 1000, Picture::format);
    page.fill(QColor(242, 244, 248));
    {
        // The block ends the painter before the page goes to the editor, so nothing is still
        // painting on the image by then.
        QPainter p(&page);
        p.fillRect(0, 0, 1600, 90, QColor(40, 60, 110));
        // Twelve bars of uneven width stand in for lines of text. The width is 500 plus a
        // remainder below 600: bar 1 gets 597, bar 6 gets 500 + 582 = 1082, and bar 7 wraps round
        // to 500 + 79 = 579. The last bar ends at y = 846, inside the page.
        for (int i = 0; i < 12; ++i)
            p.fillRect(80, 160 + i * 60, 500 + (i * 97) % 600, 26, QColor(170, 180, 200));
    }
    editor->load(LoadedPicture{Picture{Picture::nextID(), page, 2, true}, PictureSource{QStringLiteral("Dashboard"), std::nullopt}});
    const auto add = [&](EditorTool tool, QList<QPointF> points) { draw(tool, std::move(points)); };
    add(EditorTool::arrow, {{300, 300}, {560, 180}});
    add(EditorTool::line, {{700, 150}, {900, 150}});
    add(EditorTool::ellipse, {{1000, 120}, {1200, 260}});
    add(EditorTool::highlighter, {{80, 400}, {500, 400}});
    add(EditorTool::pen, {{100, 600}, {160, 640}, {220, 590}, {300, 650}});
    add(EditorTool::blur, {{700, 500}, {1000, 600}});
    add(EditorTool::pixelate, {{700, 650}, {1000, 760}});
    editor->pick(EditorTool::step);
    stroke({{1300, 400}});
    stroke({{1300, 500}});
    editor->pick(EditorTool::text);
    stroke({{1100, 850}});
    editor->setEditingText(QStringLiteral("Look here"));
    editor->commitText();
    // The id is kept so that this mark can be selected, which puts a selected mark into the next
    // picture.
    const qint64 box = draw(EditorTool::rectangle, {{1250, 700}, {1500, 900}});
    editor->pick(EditorTool::select);
    editor->select(box);
    {
        // A new view on the same editor, built after the marks, shows them from its first paint.
        ContentView view(editor.get(), false, &clipboard);
        write(view, QStringLiteral("window-marks.png"), QSize(1120, 740));
    }
    editor->pick(EditorTool::crop);
    // The crop is left unapplied, so the picture shows the crop tool at work.
    stroke({{200, 100}, {1400, 850}});
    {
        ContentView view(editor.get(), false, &clipboard);
        write(view, QStringLiteral("window-crop.png"), QSize(1120, 740));
    }
    editor->pick(EditorTool::select);
    {
        // True asks for the embedded form of the view, which is also drawn at a smaller size.
        ContentView view(editor.get(), true, &clipboard);
        write(view, QStringLiteral("window-embedded.png"), QSize(660, 480));
    }
}

// Gathers the symbol names and looks each up in the table. Names for tools and quick actions come
// from their own lists, but the literals are kept by hand, so a symbol newly used in a view has to
// be added here to be covered.
TEST(EditorSymbols, EverySymbolTheEditorDrawsExists)
{
    QStringList names{InkwenTool::info().symbol, QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("arrow.uturn.backward"),
                      QStringLiteral("arrow.uturn.forward"), QStringLiteral("minus"), QStringLiteral("plus"),
                      QStringLiteral("photo.badge.plus"), QStringLiteral("folder"), QStringLiteral("keyboard"),
                      QStringLiteral("cursorarrow.click"), QStringLiteral("eye.slash"),
                      QStringLiteral("square.3.layers.3d.top.filled"), QStringLiteral("square.3.layers.3d.bottom.filled"),
                      QStringLiteral("plus.square.on.square"), QStringLiteral("trash"), QStringLiteral("doc.on.doc"),
                      QStringLiteral("square.and.arrow.down"), QStringLiteral("hand.draw")};
    for (EditorTool tool : EditorTools::all())
        names.append(EditorTools::symbol(tool));
    for (const auto& action : InkwenTool::quickActions())
        names.append(action.symbol);
    // Collected before the check, so one failure names all the missing symbols at once.
    QStringList missing;
    for (const QString& name : names)
        if (!Platform::SymbolTable::shared().contains(name))
            missing.append(name);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", ").toStdString();
}

// The editor may mark the picture as saved only after the clipboard has taken it. Otherwise the
// window could later close without asking and the marks would be lost.
TEST_F(EditorWindow, AFailedClipboardWriteNeverCountsAsSaved)
{
    openPicture(60, 40);
    draw(EditorTool::rectangle, {{10, 10}, {50, 30}});
    TestSupport::RefusingClipboard refusing;
    editor->copyNow(refusing);
    EXPECT_EQ(editor->notice(), u"Couldn't copy the picture.");
    EXPECT_TRUE(editor->hasUnsavedChanges());
}

TEST_F(EditorWindow, DragFilesLiveWhileTheEditorRuns)
{
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Points the drag folder into a temporary directory. This has to come before the first use of
    // dragFolder(), or the test would clear the folder of the user running it.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString drags = Exporter::dragFolder();
    ASSERT_TRUE(drags.startsWith(runtime.path()));

    // Left by an earlier run: starting clears it, whatever its age.
    ASSERT_TRUE(QDir().mkpath(drags + QStringLiteral("/EARLIER")));
    auto controller = makeController();
    controller->start();
    EXPECT_FALSE(QFileInfo::exists(drags));
    // Handed out while it runs: kept until it stops.
    ASSERT_TRUE(QDir().mkpath(drags + QStringLiteral("/HANDED")));
    // A second start must not clear again, because a program that took a drop may still be reading
    // the file.
    controller->start();
    EXPECT_TRUE(QFileInfo::exists(drags + QStringLiteral("/HANDED"))) << "starting again clears nothing";
    controller->stop();
    EXPECT_FALSE(QFileInfo::exists(drags));

    // A controller of the checks leaves the folder as it is.
    ASSERT_TRUE(QDir().mkpath(drags + QStringLiteral("/USERS")));
    auto quiet = makeController();
    // Has to be set before start(), since clearing happens there as well as in stop().
    quiet->tidiesDragFolder = false;
    quiet->start();
    quiet->stop();
    EXPECT_TRUE(QFileInfo::exists(drags + QStringLiteral("/USERS")));
    // The quiet controller left its folder behind, so it is removed here. This comes before the
    // variable is set back, because afterwards the call would clear a different folder.
    Exporter::clearDragFolder();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// A controller that notes every object whose events it is shown.
class WatchingController : public Controller {
public:
    using Controller::Controller;
    // Pointers kept for comparing, never followed, so an entry may outlive its object.
    QSet<QObject*> shown;

protected:
    // Notes the object before passing the event on, so it is recorded even when the controller
    // uses the event up.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        shown.insert(watched);
        return Controller::eventFilter(watched, event);
    }
};

TEST_F(EditorWindow, KeysAreLookedAtInTheEditorsOwnWindowsOnly)
{
    // Built directly rather than by makeController(), because the test needs the subclass and its
    // record of watched objects.
    WatchingController controller(editor.get(), [](std::function<void()>) { return true; }, [] {}, &clipboard);
    controller.start();
    openPicture(400, 300);
    controller.showMainWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Another window of the program: its events never reach the editor.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another tool"));
    auto* button = new QPushButton(QStringLiteral("Press"), &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // In the editor's own window this letter would pick the rectangle, so the tool staying as it
    // is shows that the key went unseen.
    QTest::keyClick(button, 'r');
    QTest::keyClick(&other, 'e');
    EXPECT_FALSE(controller.shown.contains(button));
    EXPECT_FALSE(controller.shown.contains(&other));
    EXPECT_FALSE(controller.shown.contains(qApp));
    EXPECT_NE(editor->tool(), EditorTool::rectangle);
    other.hide();

    // In the editor's window a letter picks its tool, also in a widget added
    // to the window after it was made.
    window->activateWindow();
    // A widget gets the keyboard focus when its window is active, and both the focus check and the
    // target below rely on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Falls back to the window itself when no widget has the focus, since QTest needs a widget to
    // send to.
    const auto target = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };
    QTest::keyClick(target(), 'r');
    EXPECT_EQ(editor->tool(), EditorTool::rectangle);
    // Made long after the controller began watching the window, so its keys are seen only if the
    // controller also picks up children added later.
    auto* later = new QWidget(window);
    later->setFocusPolicy(Qt::StrongFocus);
    later->show();
    later->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), later);
    QTest::keyClick(later, 'o');
    EXPECT_EQ(editor->tool(), EditorTool::ellipse);
    EXPECT_TRUE(controller.shown.contains(later));

    // A stopped controller takes no more keys.
    controller.stop();
    QTest::keyClick(later, 'r');
    // Still the ellipse from the key before. Had the stopped controller handled 'r', it would be
    // the rectangle.
    EXPECT_EQ(editor->tool(), EditorTool::ellipse);
}

// There are two bars, one held by the controller and one inside the window. QMenuBar::addMenu does
// not take ownership of a menu passed to it, so a menu without the bar as its parent would outlive
// it.
TEST_F(EditorWindow, EveryMenuBelongsToItsBar)
{
    auto controller = makeController();
    controller->start();
    controller->showMainWindow();
    // QPointer turns null when its object is destroyed, which is how the checks after reset() can
    // tell without touching freed memory.
    QPointer<QMenuBar> own = controller->menu();
    QPointer<QMenuBar> inWindow = controller->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(own && inWindow);
    EXPECT_NE(own, inWindow);
    EXPECT_EQ(inWindow->window(), controller->window());
    for (QMenuBar* bar : {own.data(), inWindow.data()}) {
        ASSERT_FALSE(bar->actions().isEmpty());
        for (QAction* item : bar->actions()) {
            ASSERT_TRUE(item->menu()) << item->text().toStdString();
            EXPECT_EQ(item->menu()->parent(), bar) << item->text().toStdString();
        }
    }
    // Gathered while the bar is alive, since the menus cannot be reached through it afterwards.
    QList<QPointer<QMenu>> menus;
    for (QAction* item : own->actions())
        menus.append(item->menu());
    controller.reset();
    EXPECT_FALSE(own) << "the controller's bar goes with it";
    for (const QPointer<QMenu>& menu : menus)
        EXPECT_FALSE(menu) << "and every menu in it";
}

// Draws a mark by hand with press, drag and release, since there is no fixture here to do it, and
// then asks the tool whether it may stop.
TEST(EditorTool, TurningTheToolOffAsksAboutUnsavedMarks)
{
    InkwenTool tool;
    tool.start(false);
    tool.editor()->load(LoadedPicture{InkwenTest::picture(100, 80), PictureSource{QStringLiteral("shot"), std::nullopt}});
    tool.editor()->pick(EditorTool::rectangle);
    tool.editor()->press(PointerInput{{10, 10}, false, 1, 7});
    tool.editor()->drag(PointerInput{{60, 60}, false, 1, 7});
    tool.editor()->release(PointerInput{{60, 60}, false, 1, 7});
    int asked = 0;
    tool.controller()->answerForUnsaved = [&](bool quitting) {
        ++asked;
        // Turning off the tool is not quitting the program, and the question has to be told so.
        EXPECT_FALSE(quitting);
        return UnsavedChoice::cancel;
    };
    EXPECT_FALSE(tool.shouldStop());
    EXPECT_EQ(asked, 1);
    // The cancelled attempt left the marks in place, so the next one asks again and needs an
    // answer that lets it through.
    tool.controller()->answerForUnsaved = [](bool) { return UnsavedChoice::discard; };
    EXPECT_TRUE(tool.shouldStop());
    tool.stop();
}

// The window's place and size are kept once it has been moved or resized,
// and again when it closes and when the tool stops, so turning the tool off
// and on brings it back where it was.
TEST(EditorTool, TheWindowComesBackWhereItWasAfterTheToolIsTurnedOffAndOn)
{
    // The settings key under which the window's geometry is stored. It is shared by the tools made
    // below, which is how the second one learns the place of the first.
    const QString key = QStringLiteral("Inkwen.MainWindow");
    const struct {
        const char* name;
        QRect place;
        // True closes the window before the tool stops, so that the place must survive a window
        // that is already hidden.
        bool closedFirst;
    } cases[] = {{"turned off with the window open", QRect(130, 90, 1000, 660), false},
                 {"turned off after the window was closed", QRect(170, 60, 960, 700), true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        {
            // Lives in its own block so that it is destroyed before the second tool is made,
            // leaving the stored settings as the one link between them.
            InkwenTool tool;
            tool.start(false);
            tool.open();
            QWidget* window = tool.controller()->window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

            // Moved and resized, then left still: kept before anything closes it.
            window->setGeometry(40, 30, 1050, 690);
            // Compares the stored bytes with the window's current geometry, so a place kept from
            // an earlier case does not count.
            const auto kept = [&] { return InkwenTool::defaults()->data(key) == window->saveGeometry(); };
            // The place is stored while events are being handled, some time after the move, so the
            // loop keeps handling them until it is there. The 30 seconds are an upper bound for a
            // slow machine, and a quick one leaves the loop much sooner.
            QDeadlineTimer bound(30000);
            while (!kept() && !bound.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_TRUE(kept()) << "a move and a resize were not kept";

            // Moved again and at once closed or turned off: that place is kept too.
            window->setGeometry(each.place);
            // Makes sure the window really took the place asked for, as the comparison at the end
            // rests on it.
            ASSERT_EQ(window->geometry(), each.place);
            if (each.closedFirst) {
                window->close();
                ASSERT_FALSE(window->isVisible());
            }
            // Follows the last move with no events handled in between, except what closing does,
            // so a store that is still waiting must be made up for here or on closing.
            tool.stop();
        }
        // Turned on again: a new tool, as the host makes one.
        InkwenTool tool;
        tool.start(false);
        tool.open();
        QWidget* again = tool.controller()->window();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
        EXPECT_EQ(again->geometry(), each.place);
        tool.stop();
    }
}

// Calls changed() directly with row numbers, as the menu's signal would. Row 0 is PNG and row 1 is
// JPEG.
TEST(FormatPicker, OffersBothFormatsAndPassesTheChoiceOn)
{
    QList<ExportFormat> passed;
    FormatPicker picker(ExportFormat::jpeg, [&](ExportFormat format) { passed << format; });
    ASSERT_EQ(picker.menu()->count(), 2);
    EXPECT_EQ(picker.menu()->itemText(0), u"PNG (sharpest)");
    EXPECT_EQ(picker.menu()->itemText(1), u"JPEG (smaller file)");
    EXPECT_EQ(picker.menu()->currentIndex(), 1);
    EXPECT_EQ(picker.selected(), ExportFormat::jpeg);
    picker.changed(0);
    // A combo box uses -1 for no selection. It is passed on as PNG, the same as row 0.
    picker.changed(-1);
    picker.changed(1);
    // Three calls give three entries, so making the picker with JPEG already chosen reported
    // nothing by itself.
    EXPECT_EQ(passed, (QList<ExportFormat>{ExportFormat::png, ExportFormat::png, ExportFormat::jpeg}));
    EXPECT_EQ(picker.selected(), ExportFormat::jpeg);
}
