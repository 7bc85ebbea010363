/*
 * Tests the look and behaviour of the sidebar and of the canvas pane's notice and drop ring in a
 * complete ContentView. A test opens a picture in the fixture's editor, shows the view without
 * putting it on screen, drives it with mouse and drag events, and then reads texts, geometry and
 * opacity from the widgets. Layout is settled after steps that change the sidebar, because sizes
 * read earlier could be stale. The fade test replaces real time by a manual clock and display
 * link, so each moment of a fade can be looked at.
 */
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Views/CanvasPane.h"
#include "Inkwen/Views/CanvasView.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Views/Sidebar.h"
#include "Inkwen/Views/ToolStrip.h"
#include "Inkwen/tests/EditorFixture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostNoticePill.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostHelpRow.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

using namespace Inkwen;
using InkwenTest::EditorFixture;

namespace {

class SidebarLook : public EditorFixture {
protected:
    // The views get a pointer to this clipboard. They are locals of the tests and so are gone
    // before it is.
    Platform::MemoryClipboard clipboard;

    // With WA_DontShowOnScreen the view is laid out and its children count as visible, though no
    // window appears. The isVisible() checks in the tests depend on that.
    static void showAt(QWidget& view, const QSize& size)
    {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(size);
        view.show();
        settle();
    }
    // One pass may not be enough: a label that gets a new width can need a new height, which makes
    // its parent ask for layout again. Four passes let such requests work their way up.
    static void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Finds a section by the words of its title and gives null when there is none, so callers
    // assert the result before using it. Sections without a title row are passed over.
    static ToolKit::FrostSection* section(const Sidebar& sidebar, const QString& title)
    {
        for (auto* s : sidebar.findChildren<ToolKit::FrostSection*>())
            if (s->titleRow() && s->titleRow()->titleLabel()->text() == title)
                return s;
        return nullptr;
    }
    // The words beside a section's title, if any.
    static QString besideTitle(const ToolKit::FrostSection& s)
    {
        // The first visible label other than the title itself. Hidden ones are skipped, so a label
        // that is kept but not shown counts as no words at all.
        for (auto* label : s.titleRow()->findChildren<ToolKit::FrostLabel*>())
            if (label != s.titleRow()->titleLabel() && label->isVisible())
                return label->text();
        return {};
    }
    // Two conditions together: the label is as high as its wrapped text needs at this width, and
    // the lines it shows are the same as the lines of the full text, so nothing was cut or
    // shortened.
    static void expectWhole(const ToolKit::FrostLabel& label)
    {
        EXPECT_GE(label.height(), label.heightForWidth(label.width())) << label.text().toStdString();
        EXPECT_EQ(label.shownLines().join(u' '), label.linesAt(label.width()).join(u' '));
    }
};

} // namespace

TEST_F(SidebarLook, HelpRowsHaveTheirIconAndShowTheirWordsWhole)
{
    openPicture(1600, 1000);
    ContentView view(editor.get(), false, &clipboard);
    showAt(view, ContentView::leastSize(false));
    const struct {
        EditorTool tool;
        const char* symbol;
        const char* starts;
    } cases[] = {{EditorTool::select, "cursorarrow.click", "Click a mark to move it"},
                 {EditorTool::blur, "eye.slash", "What is underneath is replaced"},
                 {EditorTool::pixelate, "eye.slash", "What is underneath is replaced"},
                 {EditorTool::crop, "crop", "Drag on the picture to choose"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        click(view.toolStrip()->toggle(c.tool));
        settle();
        ASSERT_EQ(editor->tool(), c.tool);
        const auto rows = view.sidebar()->findChildren<ToolKit::FrostHelpRow*>();
        // findChildren also returns hidden widgets, so the row of the tool before has to be gone,
        // not just out of sight.
        ASSERT_EQ(rows.size(), 1);
        const ToolKit::FrostHelpRow* row = rows.first();
        EXPECT_EQ(row->icon()->symbol(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(row->icon()->side(), 34);
        EXPECT_TRUE(row->icon()->quiet());
        EXPECT_TRUE(row->label()->text().startsWith(QString::fromLatin1(c.starts)));
        // Makes sure the text really wraps at this width; on a single line the check for whole
        // words would prove little.
        EXPECT_GT(row->label()->linesAt(row->label()->width()).size(), 1) << "wraps in the 290-point column";
        expectWhole(*row->label());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. An icon in
        // columns 0 to 33 and a label starting at 46 give 46 - 33 - 1 = 12.
        EXPECT_EQ(row->label()->geometry().left() - row->icon()->geometry().right() - 1, 12);
    }

    // The warning about a taken shortcut shows its whole message too.
    editor->setShortcutTaken(true);
    settle();
    const auto callouts = view.sidebar()->findChildren<ToolKit::FrostCallout*>();
    ASSERT_EQ(callouts.size(), 1);
    // Finding the callout is not enough, as a hidden one would be found too.
    ASSERT_TRUE(callouts.first()->isVisible());
    expectWhole(*callouts.first()->messageLabel());
}

TEST_F(SidebarLook, TheSelectedKindAndTheCropSizeStandBesideTheSectionTitle)
{
    openPicture(1600, 1000);
    ContentView view(editor.get(), false, &clipboard);
    showAt(view, QSize(1120, 740));
    Sidebar* sidebar = view.sidebar();
    CanvasView* canvas = view.canvasPane()->canvas();
    // Turns a point of the picture into a canvas position. The transform is asked for on each
    // call, so it fits the canvas size of that moment; the result is rounded to whole canvas
    // pixels.
    const auto point = [&](QPointF picture) { return editor->transform(canvas->size()).toView(picture).toPoint(); };

    // The select tool with nothing selected: nothing beside "Style".
    click(view.toolStrip()->toggle(EditorTool::select));
    settle();
    ASSERT_TRUE(section(*sidebar, QStringLiteral("Style")));
    EXPECT_EQ(besideTitle(*section(*sidebar, QStringLiteral("Style"))), QString());

    // Draw a rectangle with the mouse; it stays selected.
    click(view.toolStrip()->toggle(EditorTool::rectangle));
    QTest::mousePress(canvas, Qt::LeftButton, {}, point({200, 200}));
    QTest::mouseMove(canvas, point({600, 500}));
    // In a move event button() is NoButton and the held button stands in buttons(). Building the
    // event by hand makes sure that the canvas sees the left button held, that is, a drag.
    QMouseEvent move(QEvent::MouseMove, point({600, 500}), canvas->mapToGlobal(point({600, 500})), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, point({600, 500}));
    settle();
    ASSERT_TRUE(editor->selectedMark().has_value());
    ToolKit::FrostSection* style = section(*sidebar, QStringLiteral("Style"));
    ASSERT_TRUE(style);
    EXPECT_EQ(besideTitle(*style), u"Selected: Rectangle");
    for (auto* label : style->card()->findChildren<ToolKit::FrostLabel*>())
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("Selected"))) << "not a row of the card";

    // The crop tool: the size of the chosen part beside "Crop" once there is one.
    click(view.toolStrip()->toggle(EditorTool::crop));
    settle();
    ASSERT_TRUE(section(*sidebar, QStringLiteral("Crop")));
    EXPECT_EQ(besideTitle(*section(*sidebar, QStringLiteral("Crop"))), QString());
    QTest::mousePress(canvas, Qt::LeftButton, {}, point({0, 0}));
    QMouseEvent drag(QEvent::MouseMove, point({800, 450}), canvas->mapToGlobal(point({800, 450})), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &drag);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, point({800, 450}));
    settle();
    ASSERT_TRUE(editor->cropRect().has_value());
    // The cast drops fractions, so a width of 800.6 would read 800. The expected words come from
    // the editor's own rectangle, because the drag ends on a rounded canvas position and need not
    // give exactly 800.
    const QString size = QStringLiteral("%1 × %2 px").arg(qint64(editor->cropRect()->width())).arg(qint64(editor->cropRect()->height()));
    ToolKit::FrostSection* crop = section(*sidebar, QStringLiteral("Crop"));
    ASSERT_TRUE(crop);
    EXPECT_EQ(besideTitle(*crop), size);
    // The tolerance covers that rounding: where the picture is shown reduced, one canvas pixel
    // spans more than one picture pixel.
    EXPECT_NEAR(editor->cropRect()->width(), 800, 2);
}

TEST_F(SidebarLook, ShapeIsARowWithItsPickerBesideTheTitle)
{
    openPicture(1600, 1000);
    editor->pick(EditorTool::rectangle);
    ContentView view(editor.get(), false, &clipboard);
    showAt(view, QSize(1120, 740));
    ToolKit::FrostRow* shape = nullptr;
    for (auto* row : view.sidebar()->findChildren<ToolKit::FrostRow*>())
        if (row->titleLabel()->text() == u"Shape")
            shape = row;
    ASSERT_TRUE(shape);
    auto* picker = qobject_cast<ToolKit::FrostSegmented*>(shape->control());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->width(), Sidebar::shapeWidth);
    // The title's rectangle is brought into the row's coordinates first, so that it can be
    // compared with the picker's geometry.
    const QRect title(shape->titleLabel()->mapTo(shape, QPoint(0, 0)), shape->titleLabel()->size());
    EXPECT_NEAR(picker->geometry().center().y(), title.center().y(), 1) << "on one line";
    EXPECT_GT(picker->geometry().left(), title.right());
    EXPECT_FALSE(editor->shownStyle().filled);
    // Index 1 is the second segment, the one that switches filling on. The check before it makes
    // sure the style starts unfilled, so the click is what changes it.
    const QRectF filled = picker->segmentRects(picker->width()).at(1);
    QTest::mouseClick(picker, Qt::LeftButton, {}, filled.center().toPoint());
    EXPECT_TRUE(editor->shownStyle().filled);
}

TEST_F(SidebarLook, TheFootOfTheScrollingSectionsFadesOverItsLastTwelvePoints)
{
    openPicture(1600, 1000);
    editor->pick(EditorTool::rectangle);
    ContentView view(editor.get(), false, &clipboard);
    for (const QSize size : {ContentView::leastSize(false), QSize(1120, 740)}) {
        SCOPED_TRACE(size.height());
        showAt(view, size);
        const QScrollArea* scroll = view.sidebar()->scrollArea();
        // Read again for each size, since the gradient has to span the height the scroll area has
        // now.
        const QBrush mask = view.sidebar()->fadeMask();
        ASSERT_EQ(mask.style(), Qt::LinearGradientPattern);
        // The cast is valid only for a linear gradient, which is why the brush style is asserted
        // first.
        const auto* gradient = static_cast<const QLinearGradient*>(mask.gradient());
        EXPECT_EQ(gradient->finalStop().y() - gradient->start().y(), scroll->height());
        const QGradientStops stops = gradient->stops();
        ASSERT_EQ(stops.size(), 3);
        EXPECT_EQ(stops.at(1).second.alpha(), 255);
        // Stops are fractions of the height. For a scroll area 480 high and a fade of 12, the
        // middle stop is at 1 - 12 / 480 = 0.975, and (1 - 0.975) * 480 gives 12 again.
        EXPECT_NEAR((1 - stops.at(1).first) * scroll->height(), Sidebar::scrollFade, 0.01);
        EXPECT_EQ(stops.at(2).second.alpha(), 0);
    }
}

TEST_F(SidebarLook, TheNoticeAndTheDropRingFadeOnTheMotionClockAndJumpUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        // Each round needs an editor without a picture, for the paste button and the notice, while
        // the round before ended with one open. The old view is already destroyed at this point.
        editor = make();
        ContentView view(editor.get(), false, &clipboard);
        showAt(view, QSize(1120, 740));
        CanvasPane* pane = view.canvasPane();
        Platform::ManualClock clock;
        Platform::ManualDisplayLink link;
        // From here on fades move only when the test advances the clock, and with reduce set they
        // jump to their end.
        pane->motion().drive(clock, &link, reduce);

        // "Paste from Clipboard" with nothing on it: the notice fades in over 0.18 s.
        ToolKit::FrostButton* paste = nullptr;
        for (auto* b : pane->findChildren<ToolKit::FrostButton*>())
            if (b->title() == u"Paste from Clipboard")
                paste = b;
        ASSERT_TRUE(paste);
        click(paste);
        EXPECT_EQ(pane->noticeText(), u"There's no picture on the clipboard.");
        EXPECT_EQ(pane->noticePlate()->text(), u"There's no picture on the clipboard.");
        if (!reduce) {
            // The opacity follows the clock by itself, without a tick. The plate is looked at only
            // after link.tick(), which brings the widget up to the value.
            EXPECT_EQ(pane->noticeOpacity(), 0);
            clock.advance(CanvasPane::noticeSeconds / 2);
            EXPECT_GT(pane->noticeOpacity(), 0);
            EXPECT_LT(pane->noticeOpacity(), 1);
            // The extra 0.001 carries the clock past the end, so that rounding in the two halves
            // cannot leave the fade just short of 1.
            clock.advance(CanvasPane::noticeSeconds / 2 + 0.001);
        }
        EXPECT_EQ(pane->noticeOpacity(), 1);
        link.tick();
        EXPECT_TRUE(pane->noticePlate()->isVisible());
        EXPECT_EQ(pane->noticePlate()->opacity(), 1);
        // When the editor lets it go, it fades out.
        scheduler.advance(10);
        // The text goes at once while the plate is still fading. The scheduler and the motion
        // clock are separate, so these 10 seconds do not move the fade.
        EXPECT_TRUE(pane->noticeText().isEmpty());
        if (!reduce) {
            clock.advance(CanvasPane::noticeSeconds / 2);
            EXPECT_GT(pane->noticeOpacity(), 0);
            clock.advance(CanvasPane::noticeSeconds / 2 + 0.001);
        }
        EXPECT_EQ(pane->noticeOpacity(), 0);
        link.tick();
        EXPECT_FALSE(pane->noticePlate()->isVisible());

        // A picture file dragged over the window rings the open picture in 0.15 s.
        openPicture(400, 300);
        settle();
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
        // The event only points to the mime data, which therefore has to live until the event has
        // been sent.
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        ASSERT_TRUE(editor->dropTargeted());
        if (!reduce) {
            EXPECT_EQ(pane->ringOpacity(), 0);
            clock.advance(CanvasPane::ringSeconds / 2);
            EXPECT_GT(pane->ringOpacity(), 0);
            EXPECT_LT(pane->ringOpacity(), 1);
            clock.advance(CanvasPane::ringSeconds / 2 + 0.001);
        }
        EXPECT_EQ(pane->ringOpacity(), 1);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&view, &leave);
        // The editor's flag drops immediately; the ring follows over its own time, or at once
        // under reduce motion.
        EXPECT_FALSE(editor->dropTargeted());
        if (!reduce)
            clock.advance(CanvasPane::ringSeconds + 0.001);
        EXPECT_EQ(pane->ringOpacity(), 0) << "gone within 0.15 s";
    }
}
