// The shelf's items driven the way a person drives them: mouse events go to
// the panel's window and Qt picks the widget under the pointer, so a press,
// a click, a double click and a drag out reach whatever handle is there at
// that moment. The shelf runs on stand-ins for the desktop and a drag that
// the test ends itself.
#include "Holdra/Panel/ShelfController.h"

#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Views/ItemHandle.h"
#include "Holdra/Views/ItemView.h"
#include "Holdra/Views/ShelfView.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "Holdra/Window/Previewer.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Holdra/Panel/ScreenShape.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/Drawing/TextReport.h"
#include "TestFiles.h"
#include "ToolKit/Design/Controls/FrostBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/DrawnText.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ShelfLooks.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Holdra;

namespace {

class ShelfViewTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShelfServices services;
        services.mouse = std::make_shared<Platform::MemoryMouseMonitor>();
        services.dragPasteboard = std::make_shared<Platform::MemoryPasteboard>();
        auto screens = std::make_shared<Platform::MemoryScreens>();
        screens->screens = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), QStringLiteral("one"), nullptr}};
        screens->at = QPointF(700, 400);
        services.screens = screens;
        services.scheduler = scheduler;
        services.animate = false;
        controller = std::make_unique<ShelfController>(shelf.path(), std::make_unique<MemoryStore>(), services);
        controller->start(true, false);
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            ASSERT_TRUE(TestFiles::write(desk.filePath(QString::fromLatin1(name)), name));
            files << QUrl::fromLocalFile(desk.filePath(QString::fromLatin1(name)));
        }
        controller->store().addFiles(files);
        settle();
        panel = controller->shelf().panel();
        ASSERT_TRUE(panel);
        view = panel->findChild<ShelfView*>();
        ASSERT_TRUE(view);
        for (const ShelfItem& item : controller->store().items())
            ids << item.id;
        ASSERT_EQ(ids.size(), 3);
        ASSERT_EQ(view->itemViews().size(), 3);
        // Every handle's drag ends here, with what it carried written down.
        for (ItemView* item : view->itemViews())
            catchDrags(item->handle());
    }

    void TearDown() override
    {
        controller->previewer().close();
        controller.reset();
    }

    void catchDrags(ItemHandle* handle)
    {
        handle->execDrag = [this](QDrag& drag, Qt::DropActions) {
            carried << drag.mimeData()->urls();
            ++drags;
            if (duringDrag)
                duringDrag();
            return Qt::CopyAction;
        };
    }

    // Lets queued work and the shelf's own posted steps run.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            scheduler->flush();
        }
    }

    QWindow* window() const { return panel->windowHandle(); }
    QPoint centreOf(const QUuid& id) const
    {
        ItemView* item = view->itemView(id);
        return item->mapTo(panel, QPoint(item->width() / 3, item->height() / 2));
    }
    void click(const QUuid& id, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(window(), Qt::LeftButton, modifiers, centreOf(id));
        settle();
    }
    void press(const QUuid& id)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, centreOf(id));
        settle();
    }
    void dragFrom(const QUuid& id)
    {
        const QPoint at = centreOf(id);
        QTest::mouseMove(window(), at + QPoint(3, 0));
        settle();
        QTest::mouseMove(window(), at + QPoint(12, 3));
        settle();
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at + QPoint(12, 3));
        settle();
    }
    QSet<QUuid> picked() const { return controller->state().selection().ids; }

    std::shared_ptr<Platform::ManualScheduler> scheduler = std::make_shared<Platform::ManualScheduler>();
    QTemporaryDir shelf, desk;
    std::unique_ptr<ShelfController> controller;
    ShelfPanel* panel = nullptr;
    ShelfView* view = nullptr;
    QList<QUrl> files;
    QList<QUuid> ids;
    QList<QList<QUrl>> carried;
    int drags = 0;
    std::function<void()> duringDrag;
};

} // namespace

TEST_F(ShelfViewTest, OneClickPicksExactlyOneAndAClickOnOneOfSeveralPicksJustThatOne)
{
    click(ids[1]);
    EXPECT_EQ(picked(), QSet<QUuid>{ids[1]});
    EXPECT_TRUE(view->itemView(ids[1])->selected());
    EXPECT_FALSE(view->itemView(ids[0])->selected());

    ASSERT_TRUE(controller->key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_EQ(picked().size(), 3);
    for (const QUuid& id : ids)
        EXPECT_TRUE(view->itemView(id)->selected());

    click(ids[2]);
    EXPECT_EQ(picked(), QSet<QUuid>{ids[2]}) << "a plain click on one of three picked items picks just that one";
    EXPECT_FALSE(view->itemView(ids[0])->selected());
    EXPECT_TRUE(view->itemView(ids[2])->selected());

    click(ids[0], Qt::ControlModifier);
    EXPECT_EQ(picked(), (QSet<QUuid>{ids[0], ids[2]})) << "Ctrl+click adds";
}

TEST_F(ShelfViewTest, APressThatChangesNothingIsNotAnnouncedAndRebuildsNothing)
{
    ASSERT_TRUE(controller->key(Qt::Key_A, Qt::ControlModifier));
    settle();
    QSignalSpy announced(&controller->state(), &ShelfState::selectionChanged);
    const QPointer<ItemHandle> pressed = view->itemView(ids[1])->handle();
    press(ids[1]);
    EXPECT_EQ(announced.count(), 0) << "pressing a picked item only notes where the press was";
    EXPECT_TRUE(pressed) << "the pressed handle is still there";
    EXPECT_TRUE(pressed && pressed->busy());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, centreOf(ids[1]));
    settle();
    EXPECT_EQ(announced.count(), 1) << "the release narrows the picks: one announcement";
    EXPECT_EQ(picked(), QSet<QUuid>{ids[1]});
    EXPECT_TRUE(pressed && !pressed->busy());
}

TEST_F(ShelfViewTest, DraggingOneItemOutCarriesExactlyThatFile)
{
    struct Case {
        const char* name;
        std::function<void(ShelfViewTest&)> before;
        int from;
        QList<int> wanted;
    };
    const Case cases[] = {
        {"an unpicked item alone", [](ShelfViewTest&) {}, 1, {1}},
        {"the one picked item", [](ShelfViewTest& t) { t.click(t.ids[2]); }, 2, {2}},
        {"a picked set, in shelf order",
         [](ShelfViewTest& t) {
             t.click(t.ids[2]);
             t.click(t.ids[0], Qt::ControlModifier);
         },
         2,
         {0, 2}},
        {"an unpicked item while others are picked",
         [](ShelfViewTest& t) {
             t.click(t.ids[0]);
             t.click(t.ids[2], Qt::ControlModifier);
         },
         1,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->state().setSelection(ShelfSelection());
        settle();
        c.before(*this);
        carried.clear();
        const QPointer<ItemHandle> handle = view->itemView(ids[c.from])->handle();
        press(ids[c.from]);
        dragFrom(ids[c.from]);
        ASSERT_EQ(carried.size(), 1) << "the drag started from the pressed item";
        QList<QUrl> wanted;
        for (const int i : c.wanted)
            wanted << files[i];
        EXPECT_EQ(carried.first(), wanted);
        EXPECT_TRUE(handle && !handle->busy());
    }
}

TEST_F(ShelfViewTest, ADoubleClickOpensThePreviewOfThatItem)
{
    ASSERT_FALSE(controller->previewer().isOpen());
    QTest::mouseDClick(window(), Qt::LeftButton, {}, centreOf(ids[1]));
    settle();
    EXPECT_TRUE(controller->previewer().isOpen());
    EXPECT_EQ(controller->previewer().urls(), QList<QUrl>{files[1]});
    EXPECT_EQ(picked(), QSet<QUuid>{ids[1]});
}

TEST_F(ShelfViewTest, ItemViewsAreKeptThroughChangesAndAPressedHandleOutlivesItsItem)
{
    QHash<QUuid, QPointer<ItemView>> before;
    for (const QUuid& id : ids)
        before.insert(id, view->itemView(id));

    // A new item and a new pick: the items that were there keep their views.
    ASSERT_TRUE(TestFiles::write(desk.filePath(QStringLiteral("four.txt")), "4"));
    controller->store().addFiles({QUrl::fromLocalFile(desk.filePath(QStringLiteral("four.txt")))});
    click(ids[0]);
    settle();
    ASSERT_EQ(view->itemViews().size(), 4);
    for (const QUuid& id : ids) {
        EXPECT_TRUE(before.value(id));
        EXPECT_EQ(view->itemView(id), before.value(id).data());
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->itemViews()[i]->item().id, controller->store().items()[i].id) << "in shelf order, at " << i;

    // The item leaves the shelf while its drag is in flight: the view stays
    // until the drag is over, out of sight, and goes then.
    const QPointer<ItemView> dragged = view->itemView(ids[1]);
    bool aliveDuring = false;
    duringDrag = [&] {
        controller->store().remove({ids[1]}, false);
        settle();
        view->sync();
        aliveDuring = dragged && !dragged->isVisible() && !view->itemView(ids[1]);
    };
    press(ids[1]);
    dragFrom(ids[1]);
    duringDrag = nullptr;
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(aliveDuring) << "the view of a dragged item stays until its drag ends";
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dragged) << "and goes once it has ended";
    EXPECT_EQ(view->itemViews().size(), 3);
}

TEST_F(ShelfViewTest, TheEdgeSwitchesRowsAndTilesAndTheCountFollows)
{
    EXPECT_EQ(view->itemViews().first()->layout(), ItemView::Layout::row);
    EXPECT_EQ(view->hideButton()->symbol(), "chevron.right");
    controller->prefs().setEdge(Edge::left);
    settle();
    EXPECT_EQ(view->hideButton()->symbol(), "chevron.left") << "the chevron follows the edge";
    EXPECT_EQ(view->itemViews().size(), 3);
    for (ItemView* item : view->itemViews())
        catchDrags(item->handle());
    EXPECT_EQ(view->countBadge()->text(), "3");
    ASSERT_TRUE(view->dragAll());
    controller->prefs().setEdge(Edge::bottom);
    settle();
    ASSERT_EQ(view->itemViews().size(), 3);
    EXPECT_EQ(view->itemViews().first()->layout(), ItemView::Layout::tile);
    EXPECT_EQ(view->hideButton()->symbol(), "chevron.down");
    for (ItemView* item : view->itemViews())
        catchDrags(item->handle());
    click(ids[1]);
    EXPECT_EQ(picked(), QSet<QUuid>{ids[1]}) << "the tiles take clicks too";

    controller->store().remove({ids[0], ids[1]}, false);
    settle();
    EXPECT_EQ(view->countBadge()->text(), "1");
    EXPECT_FALSE(view->dragAll()) << "one item: no \"Drag all\"";
    controller->store().clear();
    settle();
    EXPECT_FALSE(view->countBadge());
    EXPECT_TRUE(view->dropZone());
    EXPECT_TRUE(view->itemViews().isEmpty());
}

namespace {

int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A shelf view of the test's own, at a size that cannot show every item.
class ShelfViewLook : public ShelfViewTest {
public:
    void SetUp() override
    {
        ShelfViewTest::SetUp();
        QList<QUrl> more;
        for (int i = 0; i < 14; ++i) {
            const QString path = desk.filePath(QStringLiteral("more %1.txt").arg(i));
            ASSERT_TRUE(TestFiles::write(path, "more"));
            more << QUrl::fromLocalFile(path);
        }
        controller->store().addFiles(more);
        controller->key(Qt::Key_A, Qt::ControlModifier);
        settle();
        own = std::make_unique<ShelfView>(controller->store(), controller->prefs(), controller->state(), ShelfActions(),
                                          ToolKit::FrostContext::snapshot());
        own->motion().drive(clock, &link, false);
    }
    void TearDown() override
    {
        own.reset();
        ShelfViewTest::TearDown();
    }
    void showAt(QSize size)
    {
        own->resize(size);
        own->show();
        settle();
        own->sync();
        QCoreApplication::processEvents();
    }
    // The shelf at one edge and size, shown at the size it is given there.
    struct Layout {
        const char* name;
        Edge edge;
        ShelfSize size;
        QSize shown;
    };
    void showIn(const Layout& layout)
    {
        controller->prefs().setEdge(layout.edge);
        controller->prefs().setSize(layout.size);
        settle();
        showAt(layout.shown);
    }
    QImage picture() const { return own->grab().toImage(); }
    // A pixel of the plate itself, beside the list.
    QColor plateAt(const QImage& image, int y) const { return image.pixelColor(ScreenShape::band + 4, y); }

    Platform::ManualClock clock;
    Platform::ManualDisplayLink link;
    std::unique_ptr<ShelfView> own;
};

} // namespace

TEST_F(ShelfViewLook, TheFootOfALongColumnFadesOutIntoTheGapAboveTheFooter)
{
    showAt(QSize(288, 460));
    QScrollArea* scroller = own->scroller();
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0) << "17 rows do not fit";
    EXPECT_EQ(scroller->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The list reaches 6 points into the 10-point gap above the footer.
    QWidget* footer = own->clearButton()->parentWidget();
    const int listBottom = scroller->mapTo(own.get(), QPoint(0, scroller->height())).y();
    EXPECT_EQ(footer->mapTo(own.get(), QPoint(0, 0)).y() - listBottom, 10 - ShelfView::columnFade);

    // Scrolled so that a picked row runs across the list's foot, more rows
    // below it: the foot fades over the longer length that says so.
    const int pitch = ItemView::rowHeight(ShelfSize::compact) + 6;
    const int row = 8;
    const int fade = ToolKit::FrostScrollFade::moreLength;
    scroller->verticalScrollBar()->setValue(row * pitch + fade + 12 - scroller->viewport()->height());
    QCoreApplication::processEvents();
    ItemView* across = own->itemViews()[row];
    const int x = across->mapTo(own.get(), QPoint(4, 0)).x();
    const QImage image = picture();
    const QColor foot = image.pixelColor(x, listBottom - 1);
    const QColor above = image.pixelColor(x, listBottom - fade - 4);
    SCOPED_TRACE(QStringLiteral("foot %1, above %2, plate %3")
                     .arg(foot.name(), above.name(), plateAt(image, listBottom - 1).name())
                     .toStdString());
    EXPECT_GT(distance(above, plateAt(image, listBottom - 1)), 6) << "the picked row shows above the fade";
    EXPECT_LT(distance(foot, plateAt(image, listBottom - 1)), distance(above, plateAt(image, listBottom - 1)) / 2)
        << "and has all but faded into the plate at the foot";
}

TEST_F(ShelfViewLook, TheLastRowShownFadesWhileMoreRowsLieBelowIt)
{
    showAt(QSize(288, 460));
    QScrollArea* scroller = own->scroller();
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "17 rows do not fit";
    const int listBottom = scroller->mapTo(own.get(), QPoint(0, scroller->height())).y();
    // The row that runs over a height above the resting fade, and how far
    // its pixel there stands from the plate.
    const int y = listBottom - ShelfView::columnFade - 8;
    const auto standsOut = [&] {
        QCoreApplication::processEvents();
        for (ItemView* view : own->itemViews()) {
            const QRect at(view->mapTo(own.get(), QPoint(0, 0)), view->QWidget::size());
            if (view->isVisible() && at.top() <= y - 4 && at.bottom() >= y) {
                const QImage image = picture();
                return distance(image.pixelColor(at.left() + 4, y), plateAt(image, y));
            }
        }
        return -1;
    };

    // Scrolled to the end, the last row is whole above the resting fade.
    bar->setValue(bar->maximum());
    const int whole = standsOut();
    ASSERT_GT(whole, 6) << "a row lies over that height";

    // Scrolled so that a row ends just where the last one did, with more rows
    // below it (as a full shelf first shows): that row fades into the plate.
    const int pitch = ItemView::rowHeight(ShelfSize::compact) + 6;
    bar->setValue(8 * pitch + ItemView::rowHeight(ShelfSize::compact) + ShelfView::columnFade -
                  scroller->viewport()->height());
    ASSERT_LT(bar->value(), bar->maximum());
    const int faded = standsOut();
    ASSERT_GE(faded, 0) << "a row lies over that height";
    EXPECT_LT(faded, whole * 3 / 4);
}

TEST_F(ShelfViewLook, TheEndOfALongStripFadesOutAndTheWheelMovesItAlong)
{
    controller->prefs().setEdge(Edge::bottom);
    settle();
    showAt(QSize(900, 168));
    QScrollArea* scroller = own->scroller();
    QScrollBar* along = scroller->horizontalScrollBar();
    ASSERT_GT(along->maximum(), 0) << "17 tiles do not fit";

    // The wheel of a mouse turns up and down: the strip moves along.
    const QPointF inside(40, 40);
    QWheelEvent down(inside, scroller->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroller->viewport(), &down);
    EXPECT_GT(along->value(), 0);

    // Scrolled so that a picked tile runs across the strip's end, more tiles
    // after it: the end fades over the longer length that says so.
    const int pitch = ItemView::tileWidth(ShelfSize::compact) + 6;
    const int tile = 5;
    const int fade = ToolKit::FrostScrollFade::moreLength;
    along->setValue(tile * pitch + fade + 24 - scroller->viewport()->width());
    QCoreApplication::processEvents();
    const int listEnd = scroller->mapTo(own.get(), QPoint(scroller->width(), 0)).x();
    const int y = own->itemViews()[tile]->mapTo(own.get(), QPoint(0, own->itemViews()[tile]->height() - 4)).y();
    const QImage image = picture();
    const QColor end = image.pixelColor(listEnd - 1, y);
    const QColor before = image.pixelColor(listEnd - fade - 4, y);
    const QColor plate = image.pixelColor(listEnd + 4, y);
    SCOPED_TRACE(QStringLiteral("end %1, before %2, plate %3").arg(end.name(), before.name(), plate.name()).toStdString());
    EXPECT_GT(distance(before, plate), 6);
    EXPECT_LT(distance(end, plate), distance(before, plate) / 2);
}

TEST_F(ShelfViewLook, TheLineUnderEachNameIsOneLineCutAtItsEndAndEveryTilesWordsTakeOneHeight)
{
    // Under the names: short lines that fit ("Folder", "Missing" in a tile)
    // and long ones that do not (a link's path, a text snippet's count in a
    // narrow tile, a missing file's old folder in a row).
    const auto snippet = controller->store().addText(
        QStringLiteral("Send the budget to the board before Friday, with the notes from Mondays."));
    ASSERT_TRUE(snippet);
    ASSERT_EQ(snippet->detail.toStdString(), "Text · 72 characters");
    ASSERT_TRUE(
        controller->store().addLink(QUrl(QStringLiteral("https://example.com/pricing/teams/enterprise/annual"))));
    ASSERT_TRUE(QDir(desk.path()).mkdir(QStringLiteral("Invoices")));
    ASSERT_EQ(controller->store().addFiles({QUrl::fromLocalFile(desk.filePath(QStringLiteral("Invoices")))}).size(), 1);
    ASSERT_TRUE(QFile::remove(files.first().toLocalFile()));
    ShelfLooks::lookAgain(controller->store());
    const QFont caption = ToolKit::Frost::font(ToolKit::FrostText::caption);
    const QFontMetricsF captionMetrics(caption);
    const Layout table[] = {
        {"rows, compact", Edge::left, ShelfSize::compact, {288, 1400}},
        {"rows, roomy", Edge::right, ShelfSize::roomy, {288, 1700}},
        {"tiles, compact", Edge::bottom, ShelfSize::compact, {3200, 168}},
        {"tiles, roomy", Edge::bottom, ShelfSize::roomy, {3600, 196}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        showIn(row);
        Platform::TextReport report(*own);
        ToolKit::DrawnText drawn(*own);
        drawn.render(*own);
        const bool tiles = row.edge == Edge::bottom;
        int whole = 0;
        int cut = 0;
        QSet<qreal> wordTops;
        QSet<qreal> wordBottoms;
        for (ItemView* view : own->itemViews()) {
            const ShelfItem& item = view->item();
            SCOPED_TRACE(item.title().toStdString());
            ASSERT_GT(view->height(), 0);
            ASSERT_GT(view->width(), 0);
            // The words as drawn, put together line by line.
            QMap<int, QString> lines;
            QMap<int, qreal> widths;
            for (const ToolKit::DrawnText::Piece& piece : drawn.texts(*view)) {
                if (piece.symbol)
                    continue;
                const int line = qRound(piece.box.center().y());
                lines[line] += piece.text;
                widths[line] += piece.box.width();
            }
            ASSERT_EQ(lines.size(), 2) << QStringList(lines.values()).join(u'|').toStdString();
            const QString under = lines.last();
            const QString meant = item.present() ? item.detail : tiles ? QStringLiteral("Missing") : item.subtitle();
            const qreal room =
                tiles ? view->width() - 14 : view->width() - 32 - (9 + ItemView::rowPicture(row.size) + 10);
            if (captionMetrics.horizontalAdvance(meant) <= room) {
                EXPECT_EQ(under.toStdString(), meant.toStdString());
                ++whole;
            } else {
                ASSERT_TRUE(under.endsWith(QChar(0x2026))) << under.toStdString();
                EXPECT_TRUE(meant.startsWith(under.chopped(1))) << under.toStdString();
                EXPECT_GT(under.size(), 2) << "it keeps what fits";
                ++cut;
            }
            EXPECT_LE(widths.last(), room + 0.5);
            const QList<Platform::PaintedText> reported = report.on(*view);
            ASSERT_EQ(reported.size(), 2);
            EXPECT_EQ(reported[1].lines, 1);
            EXPECT_TRUE(reported[1].elides);
            wordTops << reported[0].rect.top();
            wordBottoms << reported[1].rect.bottom();
            if (tiles) {
                // The picture and the words stand in the middle of the tile.
                const qreal above = reported[0].rect.top() - 5 - ItemView::tilePicture(row.size);
                EXPECT_GE(above, 0);
                EXPECT_NEAR(above, view->height() - reported[1].rect.bottom(), 1);
            }
        }
        if (tiles && row.size == ShelfSize::compact) {
            // The snippet's count, cut where the tile ends.
            QStringList words;
            for (const ToolKit::DrawnText::Piece& piece : drawn.texts(*own->itemView(snippet->id)))
                words << piece.text;
            EXPECT_TRUE(words.join(QString()).endsWith(QStringLiteral("Text · 72 charac…")))
                << words.join(u'|').toStdString();
        }
        EXPECT_GT(whole, 0);
        EXPECT_GT(cut, 0);
        EXPECT_EQ(wordTops.size(), 1) << "the names stand at one height";
        EXPECT_EQ(wordBottoms.size(), 1) << "the words end at one height";
    }
}

TEST_F(ShelfViewLook, TheDropOutlineFadesInAndOutOnTheMotionClockAndJumpsUnderReduceMotion)
{
    controller->store().clear();
    settle();
    showAt(QSize(288, 300));
    const int y = 150;
    const auto edge = [&] { return picture().pixelColor(ScreenShape::band, y); };
    const QColor plain = edge();
    EXPECT_EQ(own->outlineAmount(), 0);

    controller->state().setDropTargeted(true);
    EXPECT_EQ(own->outlineAmount(), 0) << "nothing moves before the clock does";
    EXPECT_TRUE(link.isRunning());
    clock.advanceTo(ShelfView::outlineSeconds / 2);
    link.tick();
    const double half = own->outlineAmount();
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 0.95);
    const QColor between = edge();
    clock.advanceTo(ShelfView::outlineSeconds);
    link.tick();
    EXPECT_DOUBLE_EQ(own->outlineAmount(), 1);
    const QColor lit = edge();
    EXPECT_GT(distance(lit, plain), 20) << "the outline is in the accent colour";
    EXPECT_GT(distance(between, plain), 0);
    EXPECT_GT(distance(between, lit), 0);
    EXPECT_TRUE(own->dropZone() && own->dropZone()->targeted());

    controller->state().setDropTargeted(false);
    clock.advanceTo(ShelfView::outlineSeconds * 1.5);
    link.tick();
    EXPECT_GT(own->outlineAmount(), 0.05);
    EXPECT_LT(own->outlineAmount(), 0.7);
    clock.advanceTo(ShelfView::outlineSeconds * 2);
    link.tick();
    EXPECT_DOUBLE_EQ(own->outlineAmount(), 0);

    own->motion().drive(clock, &link, true);
    controller->state().setDropTargeted(true);
    EXPECT_DOUBLE_EQ(own->outlineAmount(), 1) << "under reduce motion the outline is there at once";
}

TEST_F(ShelfViewLook, AnItemsNameIsOneLineInTheLabelFontCutInItsMiddleInRowsAndTilesAlike)
{
    // Names that fit a compact tile and names that do not; a long one keeps
    // its start and its extension.
    const QStringList names{QStringLiteral("Budget.csv"), QStringLiteral("Tax return 2.pdf"),
                            QStringLiteral("Ship the budget to the board on Friday.txt")};
    QList<QUrl> added;
    for (const QString& name : names) {
        ASSERT_TRUE(TestFiles::write(desk.filePath(name), "words"));
        added << QUrl::fromLocalFile(desk.filePath(name));
    }
    ASSERT_EQ(controller->store().addFiles(added).size(), names.size());
    const QFont label = ToolKit::Frost::font(ToolKit::FrostText::label);
    const QFontMetricsF labelMetrics(label);
    const Layout table[] = {
        {"rows, compact", Edge::left, ShelfSize::compact, {288, 1400}},
        {"tiles, compact", Edge::bottom, ShelfSize::compact, {3200, 168}},
        {"tiles, roomy", Edge::bottom, ShelfSize::roomy, {3600, 196}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        showIn(row);
        Platform::TextReport report(*own);
        ToolKit::DrawnText drawn(*own);
        drawn.render(*own);
        int cut = 0;
        for (ItemView* view : own->itemViews()) {
            const QString title = view->item().title();
            if (!names.contains(title))
                continue;
            SCOPED_TRACE(title.toStdString());
            const QList<Platform::PaintedText> reported = report.on(*view);
            ASSERT_EQ(reported.size(), 2);
            EXPECT_EQ(reported[0].font, label) << "the name is never drawn smaller";
            EXPECT_EQ(reported[0].lines, 1);
            QString shown;
            qreal height = 0;
            for (const ToolKit::DrawnText::Piece& piece : drawn.texts(*view)) {
                if (!piece.symbol && piece.box.intersects(reported[0].rect)) {
                    shown += piece.text;
                    height = std::max(height, piece.box.height());
                }
            }
            EXPECT_NEAR(height, labelMetrics.ascent() + labelMetrics.descent(), 0.5);
            if (labelMetrics.horizontalAdvance(title) <= reported[0].rect.width()) {
                EXPECT_EQ(shown.toStdString(), title.toStdString());
                continue;
            }
            ++cut;
            const qsizetype dots = shown.indexOf(QChar(0x2026));
            ASSERT_GT(dots, 0) << shown.toStdString();
            EXPECT_TRUE(title.startsWith(shown.left(dots))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QLatin1Char('.') + QFileInfo(title).suffix()))
                << "the extension stays: " << shown.toStdString();
        }
        if (row.edge == Edge::bottom && row.size == ShelfSize::compact) {
            EXPECT_GT(cut, 0) << "the long name does not fit a compact tile";
        }
    }
}
