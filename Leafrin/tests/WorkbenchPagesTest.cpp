/*
 * Drives the organise and split grids, their cells and the thumbnail cache with real Qt events,
 * and checks the outcome in the app model and in what the views show. A click or drag goes to a
 * cell, changes the selection, ranges or page plan in the model, and comes back as new labels,
 * order and enabled buttons. The model is therefore the state that views and tests share, and it
 * needs its file open before the pages are looked at. Cells are fetched again after a reorder,
 * since their order follows the plan. Time in the drag test comes from a manual clock, so each
 * step of the glide can be checked exactly.
 */
#include "WorkbenchSupport.h"

#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/OrganiseView.h"
#include "Leafrin/Views/PageCell.h"
#include "Leafrin/Views/PageGrid.h"
#include "Leafrin/Views/Reorderable.h"
#include "Leafrin/Views/SplitView.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Window/AppDelegate.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "ToolKit/Design/Controls/FrostButton.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using Leafrin::PageCell;
using Leafrin::ThumbnailCache;
using Leafrin::Tool;

namespace {

// Both events are sent straight to the cell and are handled before this returns, so the caller can
// check the model at once, even if the view was never shown. The release carries no held buttons,
// because by then the left one is up.
void clickCell(PageCell* cell, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(cell->width() / 2.0, cell->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, cell->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QMouseEvent release(QEvent::MouseButtonRelease, at, cell->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(cell, &press);
    QCoreApplication::sendEvent(cell, &release);
}

} // namespace

class WorkbenchPages : public WorkbenchTest {};

TEST_F(WorkbenchPages, ThumbnailsAreKeyedBySizeAndGoneWhenCleared)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({turnedPdf("turned.pdf")});
    const Leafrin::LoadedPdf& file = *model->file();
    ThumbnailCache cache;
    // The key joins the file's id, the page index and the side, so the same page at two sizes
    // makes two entries, and two files never share one.
    EXPECT_EQ(ThumbnailCache::key(file.id, 3, 360), file.id.toString(QUuid::WithoutBraces) + "-3-360");
    for (const int side : {160, 360})
        cache.request(file.id, file.data, file.password, 0, side);
    cache.request(file.id, file.data, file.password, 5, 360);  // no such page
    // Requests are not finished when they return. The test waits for the work to end and then lets
    // the event loop run, so that results waiting there are delivered before the entries are
    // counted.
    cache.waitForIdle();
    QCoreApplication::processEvents();
    // Page 0 at its two sizes makes two entries; the page that does not exist leaves none.
    EXPECT_EQ(cache.count(), 2);
    const auto small = cache.cached(ThumbnailCache::key(file.id, 0, 160));
    ASSERT_TRUE(small.has_value());
    // The side is the length of the longer edge. This page lies wide, so 160 is its width and the
    // height comes out smaller.
    EXPECT_EQ(small->width(), 160);  // the turned page lies wide
    EXPECT_LT(small->height(), small->width());
    EXPECT_FALSE(cache.cached(ThumbnailCache::key(file.id, 5, 360)).has_value());
    cache.clear();
    EXPECT_EQ(cache.count(), 0);

    // A page past the end shows a white A4 tile; the turned page a wide one.
    PageCell missing(&cache, file, 9, "10", std::nullopt, false, 0, std::nullopt);
    // The shape is width over height, so upright A4 gives 595 / 842, about 0.707.
    EXPECT_NEAR(missing.aspect(), 595.0 / 842.0, 0.001);
    PageCell turned(&cache, file, 0, "1", std::nullopt, false, 0, std::nullopt);
    EXPECT_GT(turned.aspect(), 1);
    // Nobody but the cells has asked for pictures since the cache was cleared. The one entry is
    // the turned page; a page past the end adds nothing.
    cache.waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.count(), 1);
}

TEST_F(WorkbenchPages, TheCacheKeepsToItsByteLimit)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({pdf("four.pdf", 4)});
    const Leafrin::LoadedPdf& file = *model->file();
    // Room for two A4 pictures 360 high (254 × 360 at 4 bytes a pixel), not three.
    ThumbnailCache cache(2 * 254 * 360 * 4 + 1024);
    // Unlike a request, warming has its picture in the cache on return, so the count is checked
    // without a wait.
    for (int index = 0; index < 4; ++index)
        cache.warm(file.id, file.data, file.password, index, 360);
    EXPECT_EQ(cache.count(), 2);
    // The newest page stays and the first one loaded is gone, so room is made by dropping old
    // pictures, not by refusing new ones.
    EXPECT_TRUE(cache.cached(ThumbnailCache::key(file.id, 3, 360)).has_value());
    EXPECT_FALSE(cache.cached(ThumbnailCache::key(file.id, 0, 360)).has_value());
}

TEST_F(WorkbenchPages, OrganiseGridSelectsByClickAndSummarisesThePlan)
{
    // The first two numbers are the pages left and the pages of the file, and their difference is
    // the deleted count: 12 - 10 = 2. The third is the number of turned pages. Parts that would
    // read zero are left out, and the last argument adds the hint on clicking and dragging.
    EXPECT_EQ(Leafrin::OrganiseView::summary(12, 12, 0, true),
              "12 pages \u00B7 click a page to select it, drag to reorder");
    EXPECT_EQ(Leafrin::OrganiseView::summary(10, 12, 1, false), "10 pages \u00B7 2 deleted \u00B7 1 rotated");
    EXPECT_EQ(Leafrin::OrganiseView::summary(1, 1, 0, false), "1 page");

    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({pdf("twelve.pdf", 12)});
    Leafrin::OrganiseView view(model.get(), {});
    view.resize(800, 600);
    EXPECT_EQ(view.summaryText(), "12 pages \u00B7 click a page to select it, drag to reorder");
    EXPECT_FALSE(view.button("Rotate Left")->isEnabled());
    EXPECT_FALSE(view.button("Start Over")->isEnabled());

    auto cells = view.grid()->cells();
    ASSERT_EQ(cells.size(), 12);
    clickCell(cells[2], Qt::NoModifier);
    EXPECT_EQ(model->organiseSelection(), QSet<QUuid>{model->plan().pageSlots[2].id});
    // Each click moves the chosen page one place forward, so two take it from index 2 to index 0.
    view.button("Earlier")->click();
    view.button("Earlier")->click();
    // The order has changed, so the list is fetched again; the old one would still name the cells
    // in their former order.
    cells = view.grid()->cells();
    EXPECT_EQ(cells[0]->label(), "1");
    EXPECT_EQ(cells[0]->sublabel(), QStringLiteral("was 3"));
    // The range starts from the page clicked before, which has moved to the front. Its anchor
    // therefore goes with the page, not with the place where it was clicked.
    clickCell(cells[5], Qt::ShiftModifier);  // pages 1 to 6
    EXPECT_EQ(model->organiseSelection().size(), 6);
    // Control takes the second of the six pages out and leaves the others selected, so five remain
    // to be turned.
    clickCell(view.grid()->cells()[1], Qt::ControlModifier);
    EXPECT_EQ(model->organiseSelection().size(), 5);

    view.button("Rotate Right")->click();
    // The last two places lie outside the turned pages, so deleting them leaves the count of five
    // turned pages as it was.
    model->setOrganiseSelection({model->plan().pageSlots[10].id, model->plan().pageSlots[11].id});
    view.button("Delete")->click();
    model->setOrganiseSelection({});
    view.button("Rotate Right")->click();  // nothing chosen: disabled, nothing turns
    EXPECT_EQ(view.summaryText(), "10 pages \u00B7 2 deleted \u00B7 5 rotated");
    EXPECT_TRUE(view.button("Start Over")->isEnabled());

    view.button("Select All")->click();
    view.button("Delete")->click();
    EXPECT_TRUE(view.showsEverythingDeleted());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    // Starting over works even when no page is left, and brings back all twelve.
    view.button("Start Over")->click();
    EXPECT_EQ(model->plan().pageSlots.size(), 12);
    EXPECT_TRUE(view.saveButton()->isEnabled());
}

TEST_F(WorkbenchPages, OrganiseCellsReorderWhileDraggedAndTheToolbarNarrowsToIcons)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    model->receive({pdf("five.pdf", 5)});
    Leafrin::OrganiseView view(model.get(), {});
    // The view can now be shown and laid out, which the cell positions below need, without a
    // window appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(900, 600);
    view.show();
    Platform::ManualClock clock;
    Platform::ManualDisplayLink link;
    // From here the glide moves only when the test advances the clock and ticks the link.
    view.grid()->motion().drive(clock, &link, false);
    // Both places are noted before the drag, as the cells change places with it.
    const QPoint firstPlace = view.grid()->cells()[0]->pos();
    const QPoint fourthPlace = view.grid()->cells()[3]->pos();
    ASSERT_NE(firstPlace, fourthPlace);
    const QUuid first = model->plan().pageSlots[0].id;
    // The event only borrows the data, so it is owned here and outlives the event.
    std::unique_ptr<QMimeData> data(Leafrin::Reorderable::dragData(first));
    QDragEnterEvent enter(QPoint(3, 3), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Entering another cell is enough to reorder the plan; no drop is sent in this test.
    QCoreApplication::sendEvent(view.grid()->cells()[3], &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The moved page glides from its old place to its new one in 0.18 s.
    QWidget* moved = view.grid()->cells()[3];
    EXPECT_EQ(moved->pos(), firstPlace);
    // This is half of the 0.18 s. The cell only has to be somewhere between its two places, so the
    // check does not depend on how the glide eases.
    clock.advance(0.09);
    link.tick();
    EXPECT_GT(moved->x(), firstPlace.x());
    EXPECT_LT(moved->x(), fourthPlace.x());
    clock.advance(0.09);
    link.tick();
    EXPECT_EQ(moved->pos(), fourthPlace);
    QList<int> sources;
    for (const auto& slot : model->plan().pageSlots)
        sources.append(slot.source);
    // Sources are page indexes in the file. Page 0 was taken out and put in at index 3, so pages 1
    // to 3 each moved up by one.
    EXPECT_EQ(sources, (QList<int>{1, 2, 3, 0, 4}));
    const auto cells = view.grid()->cells();
    EXPECT_EQ(cells[3]->label(), "4");
    EXPECT_EQ(cells[3]->sublabel(), QStringLiteral("was 1"));

    // Wide enough: the labelled tools; narrow: the icons, enabled alike.
    EXPECT_FALSE(view.showsIconRow());
    view.resize(420, 600);
    EXPECT_TRUE(view.showsIconRow());
    ASSERT_EQ(view.iconButtons().size(), 5);
    // No page is selected yet, so there is nothing for the tools to work on.
    EXPECT_FALSE(view.iconButtons()[0]->isEnabled());
    model->setOrganiseSelection({model->plan().pageSlots[4].id});
    EXPECT_TRUE(view.iconButtons()[0]->isEnabled());
    view.iconButtons()[1]->click();  // rotate right
    EXPECT_EQ(model->plan().pageSlots[4].turn, 90);
    view.resize(900, 600);
    EXPECT_FALSE(view.showsIconRow());
}

TEST_F(WorkbenchPages, SplitGridClicksRewriteTheRanges)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("ten.pdf", 10)});
    Leafrin::SplitView view(model.get(), {});
    view.resize(800, 600);
    ASSERT_EQ(view.grid()->cells().size(), 10);
    // Cells count from 0 and ranges from 1: a click on index 1 and a shift click on index 5 give
    // "2-6". Index 3 is page 4, inside the range, and index 7 is page 8, outside it.
    clickCell(view.grid()->cells()[1], Qt::NoModifier);
    clickCell(view.grid()->cells()[5], Qt::ShiftModifier);
    EXPECT_EQ(model->rangeText(), "2-6");
    EXPECT_TRUE(view.grid()->cells()[3]->selected());
    EXPECT_FALSE(view.grid()->cells()[7]->selected());
}

TEST_F(WorkbenchPages, GridsScrollOnTheWellAndPicturesShowTheirTopAndTheirBar)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("ten.pdf", 10)});
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still);
        Leafrin::ViewContext context;
        context.stillPicture = still;
        Leafrin::SplitView split(model.get(), context);
        Leafrin::OrganiseView organise(model.get(), context);
        for (QWidget* view : {static_cast<QWidget*>(&split), static_cast<QWidget*>(&organise)}) {
            view->resize(800, 500);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            QCoreApplication::processEvents();
            Leafrin::PageGrid* grid = view == &split ? split.grid() : organise.grid();
            // A scroll area keeps its widget inside a viewport, so the scroller is the grid's
            // grandparent.
            auto* scroller = qobject_cast<QScrollArea*>(grid->parentWidget()->parentWidget());
            ASSERT_NE(scroller, nullptr);
            EXPECT_FALSE(grid->autoFillBackground());  // the well shows through
            // Every page has its whole cell; the scroller shows the top of them.
            EXPECT_GE(grid->height(), grid->heightForWidth(grid->width()));
            // The grid has to be taller than the viewport, or there would be nothing to scroll and
            // no bar to look for.
            EXPECT_GT(grid->height(), scroller->viewport()->height());
            EXPECT_EQ(grid->y(), 0);
            // Taller than the well, the grid shows its bar, in a picture too.
            EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
            // The picture mode is checked for its bar and its top only. In the live one, a turn of
            // -120 is one notch of the wheel downwards.
            if (!still) {
                // The wheel scrolls the grid.
                QWheelEvent wheel(QPointF(100, 100), scroller->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(scroller->viewport(), &wheel);
                EXPECT_GT(scroller->verticalScrollBar()->value(), 0);
            }
            view->hide();
        }
    }
}

TEST_F(WorkbenchPages, GridColumnsStayBetweenTheirBounds)
{
    struct Case {
        int width, columns, column;
    };
    // The figures agree with 32 taken off the width and 14 between columns. For 1000 that leaves
    // 968: six columns of at least 132 fit, seven would need 1008, and (968 - 70) / 6 is 149 after
    // rounding down. A width of 100 still gets one column of 132, wider than the space itself.
    for (const Case& c : {Case{100, 1, 132}, Case{200, 1, 168}, Case{400, 2, 177}, Case{1000, 6, 149}}) {
        SCOPED_TRACE(c.width);
        const auto [columns, column] = Leafrin::PageGrid::columns(c.width);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(column, c.column);
    }
}
