/*
 * Checks the signing pane from three sides: static helpers on bare numbers, the drawing pad on its
 * own, and whole views on a model from the fixture. In the view tests the model is the shared
 * state: clicks go into a widget, and the test then reads both the model and what the widgets
 * show. Placements are kept as fractions of the page, so tests that click or compare positions
 * first turn them into widget coordinates. Those measurements hold only after the view has been
 * sized, shown and laid out, which is why the wait for exposure comes before them.
 */
#include "WorkbenchSupport.h"

#include "Leafrin/Document/PageRender.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/PaperButton.h"
#include "Leafrin/Views/SignPage.h"
#include "Leafrin/Views/SignView.h"
#include "Leafrin/Views/SignatureTile.h"
#include "Leafrin/Views/StepRow.h"
#include "Leafrin/Views/SignaturePad.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using Leafrin::SignPage;
using Leafrin::Tool;

class WorkbenchSignView : public WorkbenchTest {};

TEST_F(WorkbenchSignView, StatusAndButtonsFollowTheModel)
{
    // The inputs are the signatures placed, the pages they are on, and whether there is a
    // signature to place. With nothing placed, the last one alone decides between the two prompts.
    EXPECT_EQ(Leafrin::SignView::status(0, 0, false), "Add a signature to begin");
    EXPECT_EQ(Leafrin::SignView::status(0, 0, true), "Click the page to place your signature");
    EXPECT_EQ(Leafrin::SignView::status(1, 1, true),
              "1 signature on 1 page \u00B7 saved as part of the page, so it can't be lifted off");
    EXPECT_EQ(Leafrin::SignView::status(2, 1, true),
              "2 signatures on 1 page \u00B7 saved as part of the page, so it can't be lifted off");

    const auto model = makeModel();
    model->setTool(Tool::sign);
    // Three pages, so that there is a next page to turn to while the first one shows.
    model->receive({pdf("doc.pdf", 3)});
    Leafrin::SignView view(model.get(), {});
    EXPECT_TRUE(view.showsNoneYet());
    EXPECT_EQ(view.statusText(), "Add a signature to begin");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_FALSE(view.previousButton()->isEnabled());
    EXPECT_TRUE(view.nextButton()->isEnabled());

    QImage ink(300, 100, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(Qt::black);
    model->addSignature(ink);
    EXPECT_FALSE(view.showsNoneYet());
    model->placeSignature({0.5, 0.5});
    // The choice is dropped before the second placement, as on the page itself, where a click made
    // while a placement is chosen only lets go of it.
    model->setSelectedPlacement(std::nullopt);
    model->placeSignature({0.2, 0.2});
    EXPECT_EQ(view.statusText(), Leafrin::SignView::status(2, 1, true));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    // Pages count from 0, so two turns from page 0 reach 2, the last of three, and the button for
    // the next page goes off.
    view.nextButton()->click();
    view.nextButton()->click();
    EXPECT_EQ(model->signPage(), 2);
    EXPECT_FALSE(view.nextButton()->isEnabled());
}

TEST_F(WorkbenchSignView, DraggingAndResizingStayOnThePage)
{
    // Width over height of the page, about 0.707. Rectangles are fractions of the page's own width
    // and height, so a 3:1 picture has a fraction ratio of 3 / a4, about 4.25: 0.3 wide is 0.0707
    // high.
    const double a4 = 595.0 / 842.0;
    // Dragged far to the right and down: stops at the edges.
    EXPECT_EQ(SignPage::moved(QRectF(0.5, 0.5, 0.3, 0.1), QPointF(0.6, 0.9)), QRectF(0.7, 0.9, 0.3, 0.1));
    // 0.5 − 0.9 is −0.4 on both axes, which stops at 0. The size stays 0.3 by 0.1, since a move
    // shifts the rectangle and does not crop it.
    EXPECT_EQ(SignPage::moved(QRectF(0.5, 0.5, 0.3, 0.1), QPointF(-0.9, -0.9)), QRectF(0, 0, 0.3, 0.1));
    // The wanted and the resulting width, both as fractions of the page's width; the height
    // follows from the picture's shape.
    struct Case {
        const char* name;
        QRectF start;
        double wanted;
        double width;
    };
    // The limits in numbers: from x 0.8 there is 0.2 left to the right edge. From x 0.98 only 0.02
    // is left, less than the floor of 0.05, so the edge wins. From y 0.95 the height can be 0.05
    // at most, which for a 3:1 picture is a width of 0.05 × 3 / a4, about 0.21.
    const QList<Case> cases{
        {"grows", {0.1, 0.1, 0.3, 0.0707}, 0.5, 0.5},
        {"at least a twentieth", {0.1, 0.1, 0.3, 0.0707}, 0.01, 0.05},
        {"never past the right edge", {0.8, 0.1, 0.1, 0.0236}, 0.6, 0.2},
        {"near the right edge the floor gives way", {0.98, 0.1, 0.01, 0.0024}, 0.01, 0.02},
        {"never past the bottom", {0.1, 0.95, 0.1, 0.0236}, 0.6, 0.05 * 3 / a4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 600 by 200 picture gives the 3:1 shape; only its proportions matter here, not its
        // pixels.
        const QRectF rect = SignPage::resized(c.start, c.wanted, a4, QSize(600, 200));
        EXPECT_NEAR(rect.width(), c.width, 1e-9);
        EXPECT_NEAR(rect.width() / rect.height(), 3 / a4, 1e-9);  // the picture's shape on the page
        // The slack lets a rectangle that ends exactly on the edge pass despite floating point
        // rounding.
        EXPECT_LE(rect.right(), 1 + 1e-9);
        EXPECT_LE(rect.bottom(), 1 + 1e-9);
    }
}

TEST_F(WorkbenchSignView, ThePadDrawsSavesAndRemembersTheInk)
{
    Leafrin::SignaturePad pad(Leafrin::InkColor::black);
    for (auto* button : {pad.undoButton(), pad.clearButton(), pad.saveButton()})
        EXPECT_FALSE(button->isEnabled());
    // One stroke of three points, not three strokes, so the single undo below empties the pad
    // again.
    pad.addStroke({{10, 10}, {110, 30}, {210, 60}});
    EXPECT_TRUE(pad.saveButton()->isEnabled());
    pad.undoButton()->click();
    EXPECT_FALSE(pad.undoButton()->isEnabled());

    pad.addStroke({{10, 10}, {210, 60}});
    Leafrin::InkColor chosen = Leafrin::InkColor::black;
    QObject::connect(&pad, &Leafrin::SignaturePad::inkChosen, [&](Leafrin::InkColor ink) { chosen = ink; });
    // The control's signal is emitted by hand, standing in for a click on its blue segment. The
    // pad has to pass the choice on through inkChosen and also use it for the stroke already
    // drawn.
    emit pad.inkControl()->selectionChanged(QStringLiteral("blue"));
    EXPECT_EQ(chosen, Leafrin::InkColor::blue);
    // Return has to save just as the button does. The event is sent straight to the pad, so the
    // pad need not be shown or have the focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&pad, &enter);
    ASSERT_TRUE(pad.picture().has_value());
    // The margin is 6 points on each side: (200 + 12) × 3 = 636 and (50 + 12) × 3 = 186.
    EXPECT_EQ(pad.picture()->size(), QSize(636, 186));  // 200 × 50 points and the margin, three pixels a point
    // The picture is 212 by 62 points, so 106 and 31 are its middle. A straight stroke from corner
    // to corner passes through there, and more blue than red shows that the ink changed after it
    // was drawn.
    const QColor middle = pad.picture()->convertToFormat(QImage::Format_RGBA8888).pixelColor(3 * 106, 3 * 31);
    EXPECT_GT(middle.blue(), middle.red());

    Leafrin::SignaturePad dot(Leafrin::InkColor::black);
    // A single point is ink too. Its bounds are empty, so only the margin is left: 12 points × 3 =
    // 36 pixels each way.
    dot.addStroke({{40, 40}});
    dot.saveButton()->click();
    ASSERT_TRUE(dot.picture().has_value());
    EXPECT_EQ(dot.picture()->size(), QSize(36, 36));

    Leafrin::SignaturePad cancelled(Leafrin::InkColor::black);
    cancelled.addStroke({{1, 1}, {5, 5}});
    // The pad holds a stroke when Escape arrives, so a missing picture shows that the ink was
    // dropped, not that there was none.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&cancelled, &escape);
    EXPECT_FALSE(cancelled.picture().has_value());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST_F(WorkbenchSignView, ThePadFollowsTheModelsFlag)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    Leafrin::MainView view(model.get(), false, false);
    // The view reacts to the flag at once: the pad is there on the next line without a round of
    // events.
    model->setShowingPad(true);
    ASSERT_NE(view.pad(), nullptr);
    view.pad()->addStroke({{0, 0}, {100, 20}});
    // Saving ends the pad, so its pointer must not be kept across this click; the checks below ask
    // the view again.
    view.pad()->saveButton()->click();
    EXPECT_FALSE(model->showingPad());
    EXPECT_EQ(view.pad(), nullptr);
    EXPECT_EQ(model->signatures().size(), 1);

    // The second opening ends without a save, and the count of signatures has to stay at 1.
    model->setShowingPad(true);
    ASSERT_NE(view.pad(), nullptr);
    model->setShowingPad(false);  // as closing the window does
    EXPECT_EQ(view.pad(), nullptr);
    EXPECT_EQ(model->signatures().size(), 1);
}

namespace {

// One page of a PDF as a picture that can be compared with ==. RGB32 leaves transparency out of
// the comparison. A page that cannot be drawn gives a null image, and two null images are equal,
// so a caller has to rule that out first.
QImage pageImage(const QByteArray& pdf, int index)
{
    const auto reader = Platform::PdfReader::open(pdf);
    const auto image = Leafrin::render(reader, index, 600);
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
}

// A solid 3:1 picture. Being opaque all over, it shows clearly on a rendered page and has a wide
// shape to test layouts with.
QImage wideInk()
{
    QImage ink(600, 200, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(QColor(10, 20, 160));
    return ink;
}

} // namespace

TEST_F(WorkbenchSignView, APlacedSignatureIsRemovedWithItsButtonAndLeavesThePageAsItWas)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    // The address is kept because the untouched file is read again at the end, to compare its
    // pages with the saved copy.
    const QUrl original = pdf("Contract.pdf", 2);
    model->receive({original});
    model->addSignature(wideInk());
    Leafrin::SignView view(model.get(), {});
    view.resize(1000, 700);
    view.show();
    // Asserted, not just expected: page rectangles and click positions mean nothing before the
    // window is laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    SignPage* page = view.page();
    Leafrin::PaperButton* remove = page->removeButton();
    EXPECT_FALSE(remove->isVisible());

    // A click on the page places the signature there, chosen, with its remove
    // button on the top right corner.
    const QRectF sheet = page->pageRect();
    QTest::mouseClick(page, Qt::LeftButton, {}, sheet.center().toPoint());
    ASSERT_EQ(model->placements().size(), 1);
    EXPECT_EQ(model->selectedPlacement(), model->placements()[0].id);
    ASSERT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->toolTip(), "Remove this signature");
    const QRectF placed = model->placements()[0].rect;
    // From fractions to the page widget's coordinates: with a sheet at x 50 and 400 wide, a right
    // edge of 0.65 lies at 50 + 0.65 × 400 = 310.
    const QPointF corner(sheet.x() + placed.right() * sheet.width(), sheet.y() + placed.top() * sheet.height());
    // One pixel of slack, since a widget sits on whole pixels and the corner need not.
    EXPECT_LE(QLineF(QRectF(remove->geometry()).center(), corner).length(), 1.0);
    EXPECT_TRUE(view.saveButton()->isEnabled());

    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    EXPECT_TRUE(model->placements().isEmpty());
    EXPECT_FALSE(model->selectedPlacement().has_value());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    // The signature itself is still stored after its placement is gone, so the text goes back to
    // the click prompt and not to the one about adding a signature.
    EXPECT_EQ(view.statusText(), "Click the page to place your signature");

    // Signed on the second page only, the first page of the saved copy draws
    // exactly as the original's.
    QTest::mouseClick(view.nextButton(), Qt::LeftButton, {}, view.nextButton()->rect().center());
    ASSERT_EQ(model->signPage(), 1);
    // The page's rectangle is asked for again, because the one in sheet was measured while the
    // first page showed.
    QTest::mouseClick(page, Qt::LeftButton, {}, page->pageRect().center().toPoint());
    ASSERT_EQ(model->placements().size(), 1);
    const QUrl target = QUrl::fromLocalFile(dir().filePath("Contract - signed.pdf"));
    // The answer has to be queued before the click, because saving takes its target from the
    // scripted questions.
    questions->saveAnswers.enqueue(target);
    QTest::mouseClick(view.saveButton(), Qt::LeftButton, {}, view.saveButton()->rect().center());
    // The click can return before the file is written, so reading it has to wait for the
    // background work.
    settle();
    const QByteArray saved = read(target);
    // On failure the model's notice is printed, which tells why nothing usable was saved.
    ASSERT_EQ(pageCount(saved), 2) << qPrintable(noticeText(*model));
    const QImage before = pageImage(read(original), 0);
    // Without this, two pages that both failed to draw would count as the same page.
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(pageImage(saved, 0), before);
    EXPECT_NE(pageImage(saved, 1), pageImage(read(original), 1));  // the signature that stayed is there
}

TEST_F(WorkbenchSignView, RemovingOneOfTwoPlacementsKeepsTheOther)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({pdf("Doc.pdf", 1)});
    model->addSignature(wideInk());
    Leafrin::SignView view(model.get(), {});
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    SignPage* page = view.page();
    const QRectF sheet = page->pageRect();
    // Turns a point given in fractions of the sheet into the widget's pixels. It relies on the
    // sheet not changing, so the view is not resized after this.
    const auto at = [&](double x, double y) {
        return QPointF(sheet.x() + x * sheet.width(), sheet.y() + y * sheet.height()).toPoint();
    };
    QTest::mouseClick(page, Qt::LeftButton, {}, at(0.5, 0.2));
    QTest::mouseClick(page, Qt::LeftButton, {}, at(0.5, 0.95));  // only lets go of the first
    EXPECT_FALSE(page->removeButton()->isVisible());
    QTest::mouseClick(page, Qt::LeftButton, {}, at(0.5, 0.8));
    // Two after three clicks: the middle click took the choice away and placed nothing.
    ASSERT_EQ(model->placements().size(), 2);
    // Kept by id, because a position in the list no longer names the same placement once one is
    // removed.
    const QUuid first = model->placements()[0].id;
    // Choosing the first again moves the button to its corner; removing it
    // takes only that one.
    QTest::mouseClick(page, Qt::LeftButton, {}, at(0.5, 0.2));
    // The button acts on the chosen placement, so the rest proves something only if the first one
    // really is chosen.
    ASSERT_EQ(model->selectedPlacement(), first);
    const QRectF placed = model->placements()[0].rect;
    const QPointF corner(sheet.x() + placed.right() * sheet.width(), sheet.y() + placed.top() * sheet.height());
    Leafrin::PaperButton* remove = page->removeButton();
    EXPECT_LE(QLineF(QRectF(remove->geometry()).center(), corner).length(), 1.0);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_EQ(model->placements().size(), 1);
    // One would also be left if the wrong one had gone; only the id tells them apart.
    EXPECT_NE(model->placements()[0].id, first);
}

TEST_F(WorkbenchSignView, SavedSignaturesAreChosenAndDeletedOnTheirTilesAndScrollPastThree)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({pdf("Doc.pdf", 1)});
    Leafrin::SignView view(model.get(), {});
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.signatureScroller()->isVisible());

    struct Case {
        int count;
        int height;
    };
    // Each tile up to the third adds 72: 64, 136, 208. Four would need 280, but the height stops
    // at 260, which leaves part of the fourth tile in sight as a hint that the list scrolls.
    for (const Case& c : {Case{1, 64}, Case{2, 136}, Case{3, 208}, Case{4, 260}, Case{6, 260}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Leafrin::SignView::scrollerHeight(c.count), c.height);
    }

    for (int i = 0; i < 4; ++i)
        model->addSignature(wideInk());
    // New tiles show, then the list lays out: two rounds of events.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    ASSERT_EQ(view.tiles().size(), 4);
    QScrollArea* scroller = view.signatureScroller();
    EXPECT_TRUE(scroller->isVisible());
    EXPECT_EQ(scroller->height(), 260);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);  // the fourth tile is reached by scrolling
    for (Leafrin::SignatureTile* tile : view.tiles())
        EXPECT_EQ(tile->height(), Leafrin::SignatureTile::tileHeight);

    // The delete button sits on the tile's paper, clear of the picture's middle.
    Leafrin::SignatureTile* last = view.tiles().last();
    const QRect button = last->deleteButton()->geometry();
    EXPECT_TRUE(QRectF(last->rect()).contains(QRectF(button)));
    // QRect::right() is x + width − 1, so one more is taken off to get the true gap. For a tile
    // 200 wide and a button from 168 to 191, 200 − 191 − 1 = 8.
    EXPECT_EQ(last->width() - button.right() - 1, 8);
    EXPECT_EQ(button.top(), 8);
    // A wide signature's ink stays clear of the button, in the paper's middle.
    const QRectF picture = last->pictureRect();
    EXPECT_FALSE(picture.intersects(QRectF(button)));
    EXPECT_NEAR(picture.center().x(), last->paperRect().center().x(), 0.5);
    EXPECT_GT(picture.width(), picture.height());

    // The id outlasts the tile widget. After each change below, the tiles are asked for again
    // instead of using this pointer.
    const QString lastId = last->signatureId();
    scroller->ensureWidgetVisible(last);
    // Near the left edge and at half height, well away from the delete button in the top right
    // corner.
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(20, last->height() / 2));
    EXPECT_EQ(model->selectedSignature(), lastId);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.tiles().size(), 4);
    EXPECT_TRUE(view.tiles().last()->isSelected());
    EXPECT_FALSE(view.tiles().first()->isSelected());

    Leafrin::SignatureTile* chosen = view.tiles().last();
    scroller->ensureWidgetVisible(chosen);
    QTest::mouseClick(chosen->deleteButton(), Qt::LeftButton, {}, chosen->deleteButton()->rect().center());
    QCoreApplication::processEvents();
    ASSERT_EQ(model->signatures().size(), 3);
    // A new store on the same folder reads what is on disk, so this shows that the file went as
    // well as the entry in the model.
    EXPECT_EQ(Leafrin::SignatureStore(signatureFolder()).load().size(), 3);
    // Deleting the chosen signature passes the choice to the first one that is left.
    EXPECT_EQ(model->selectedSignature(), model->signatures().first().id);
    ASSERT_EQ(view.tiles().size(), 3);
    EXPECT_EQ(view.signatureScroller()->height(), 208);
}

TEST_F(WorkbenchSignView, TheColumnStandsRightOfThePageWithNumberedStepsThatReadWhole)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({pdf("Doc.pdf", 1)});
    // Both sizes use the same model but each gets a new view, so nothing carries over from the
    // first layout.
    for (const QSize size : {QSize(790, 640), QSize(650, 540)}) {
        SCOPED_TRACE(size.width());
        Leafrin::SignView view(model.get(), {});
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        QWidget* side = view.sideColumn();
        EXPECT_EQ(side->width(), 236);
        // A widget's geometry is relative to its parent, so it is shifted into the view's
        // coordinates before it is compared with the column.
        const QRect page = view.page()->geometry().translated(view.page()->parentWidget()->mapTo(&view, QPoint()));
        EXPECT_GE(side->mapTo(&view, QPoint()).x(), page.right());  // on the page's right
        // The column ends flush with the view: in a view 790 wide it starts at 554, in one 650
        // wide at 414.
        EXPECT_EQ(side->mapTo(&view, QPoint()).x() + side->width(), view.width());

        QList<ToolKit::FrostLabel*> wrapping{view.noneYetLabel()};
        const QStringList steps{"Pick a signature above", "Click the page where it goes",
                                "Drag to move, corner to resize"};
        ASSERT_EQ(view.steps().size(), 3);
        for (int i = 0; i < 3; ++i) {
            Leafrin::StepRow* step = view.steps()[i];
            EXPECT_EQ(step->number(), QString::number(i + 1));
            EXPECT_EQ(step->words()->text(), steps[i]);
            EXPECT_EQ(step->circleRect().size(), QSizeF(18, 18));
            EXPECT_LE(step->circleRect().right(), step->words()->x());
            wrapping.append(step->words());
        }
        for (ToolKit::FrostLabel* label : wrapping) {
            SCOPED_TRACE(label->text().toStdString());
            // A label without width has no lines to check, so the tests below would say nothing
            // about it.
            ASSERT_GT(label->width(), 0);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // 0x2026 is the ellipsis that ends a shortened line; the height check alone would miss
            // words cut off sideways.
            for (const QString& line : label->linesAt(label->width()))
                EXPECT_FALSE(line.endsWith(QChar(0x2026))) << line.toStdString();
        }
    }
}

TEST_F(WorkbenchSignView, TheWordsBeforeAnySignatureLeaveNoWordAloneOnTheirLastLine)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({pdf("doc.pdf", 3)});
    for (const QSize size : {QSize(1040, 700), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        Leafrin::MainView view(model.get(), false, false);
        // The view is laid out and counts as visible without appearing on the screen. No exposure
        // can be waited for, so the layout requests are delivered by hand below.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(size);
        view.show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ToolKit::FrostLabel* none = nullptr;
        for (ToolKit::FrostLabel* label : view.findChildren<ToolKit::FrostLabel*>())
            if (label->text().startsWith(QStringLiteral("None yet.")))
                none = label;
        ASSERT_NE(none, nullptr);
        ASSERT_TRUE(none->isVisible());
        const QStringList lines = none->shownLines();
        // The shown lines put together give the whole text, so no word was dropped or shortened.
        EXPECT_EQ(lines.join(u' '), none->text());
        ASSERT_GT(lines.size(), 1) << "the words wrap in the side column";
        // A space in the last line means that at least two words stand on it. The check above is
        // needed first, as a text on one line would pass without wrapping at all.
        EXPECT_TRUE(lines.last().contains(u' ')) << lines.join(u'|').toStdString();
    }
}
