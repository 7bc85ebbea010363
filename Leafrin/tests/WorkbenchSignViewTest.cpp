#include "WorkbenchSupport.h"

#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/SignPage.h"
#include "Leafrin/Views/SignView.h"
#include "Leafrin/Views/SignaturePad.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"

#include <QKeyEvent>

using Leafrin::SignPage;
using Leafrin::Tool;

class WorkbenchSignView : public WorkbenchTest {};

TEST_F(WorkbenchSignView, StatusAndButtonsFollowTheModel)
{
    EXPECT_EQ(Leafrin::SignView::status(0, 0, false), "Add a signature to begin");
    EXPECT_EQ(Leafrin::SignView::status(0, 0, true), "Click the page to place your signature");
    EXPECT_EQ(Leafrin::SignView::status(1, 1, true),
              "1 signature on 1 page \u00B7 saved as part of the page, so it can't be lifted off");
    EXPECT_EQ(Leafrin::SignView::status(2, 1, true),
              "2 signatures on 1 page \u00B7 saved as part of the page, so it can't be lifted off");

    const auto model = makeModel();
    model->setTool(Tool::sign);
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
    model->setSelectedPlacement(std::nullopt);
    model->placeSignature({0.2, 0.2});
    EXPECT_EQ(view.statusText(), Leafrin::SignView::status(2, 1, true));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    view.nextButton()->click();
    view.nextButton()->click();
    EXPECT_EQ(model->signPage(), 2);
    EXPECT_FALSE(view.nextButton()->isEnabled());
}

TEST_F(WorkbenchSignView, DraggingAndResizingStayOnThePage)
{
    const double a4 = 595.0 / 842.0;
    // Dragged far to the right and down: stops at the edges.
    EXPECT_EQ(SignPage::moved(QRectF(0.5, 0.5, 0.3, 0.1), QPointF(0.6, 0.9)), QRectF(0.7, 0.9, 0.3, 0.1));
    EXPECT_EQ(SignPage::moved(QRectF(0.5, 0.5, 0.3, 0.1), QPointF(-0.9, -0.9)), QRectF(0, 0, 0.3, 0.1));
    struct Case {
        const char* name;
        QRectF start;
        double wanted;
        double width;
    };
    const QList<Case> cases{
        {"grows", {0.1, 0.1, 0.3, 0.0707}, 0.5, 0.5},
        {"at least a twentieth", {0.1, 0.1, 0.3, 0.0707}, 0.01, 0.05},
        {"never past the right edge", {0.8, 0.1, 0.1, 0.0236}, 0.6, 0.2},
        {"near the right edge the floor gives way", {0.98, 0.1, 0.01, 0.0024}, 0.01, 0.02},
        {"never past the bottom", {0.1, 0.95, 0.1, 0.0236}, 0.6, 0.05 * 3 / a4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect = SignPage::resized(c.start, c.wanted, a4, QSize(600, 200));
        EXPECT_NEAR(rect.width(), c.width, 1e-9);
        EXPECT_NEAR(rect.width() / rect.height(), 3 / a4, 1e-9);  // the picture's shape on the page
        EXPECT_LE(rect.right(), 1 + 1e-9);
        EXPECT_LE(rect.bottom(), 1 + 1e-9);
    }
}

TEST_F(WorkbenchSignView, ThePadDrawsSavesAndRemembersTheInk)
{
    Leafrin::SignaturePad pad(Leafrin::InkColor::black);
    for (auto* button : {pad.undoButton(), pad.clearButton(), pad.saveButton()})
        EXPECT_FALSE(button->isEnabled());
    pad.addStroke({{10, 10}, {110, 30}, {210, 60}});
    EXPECT_TRUE(pad.saveButton()->isEnabled());
    pad.undoButton()->click();
    EXPECT_FALSE(pad.undoButton()->isEnabled());

    pad.addStroke({{10, 10}, {210, 60}});
    Leafrin::InkColor chosen = Leafrin::InkColor::black;
    QObject::connect(&pad, &Leafrin::SignaturePad::inkChosen, [&](Leafrin::InkColor ink) { chosen = ink; });
    emit pad.inkControl()->selectionChanged(QStringLiteral("blue"));
    EXPECT_EQ(chosen, Leafrin::InkColor::blue);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&pad, &enter);
    ASSERT_TRUE(pad.picture().has_value());
    EXPECT_EQ(pad.picture()->size(), QSize(636, 186));  // 200 × 50 points and the margin, three pixels a point
    const QColor middle = pad.picture()->convertToFormat(QImage::Format_RGBA8888).pixelColor(3 * 106, 3 * 31);
    EXPECT_GT(middle.blue(), middle.red());

    Leafrin::SignaturePad dot(Leafrin::InkColor::black);
    dot.addStroke({{40, 40}});
    dot.saveButton()->click();
    ASSERT_TRUE(dot.picture().has_value());
    EXPECT_EQ(dot.picture()->size(), QSize(36, 36));

    Leafrin::SignaturePad cancelled(Leafrin::InkColor::black);
    cancelled.addStroke({{1, 1}, {5, 5}});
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
    model->setShowingPad(true);
    ASSERT_NE(view.pad(), nullptr);
    view.pad()->addStroke({{0, 0}, {100, 20}});
    view.pad()->saveButton()->click();
    EXPECT_FALSE(model->showingPad());
    EXPECT_EQ(view.pad(), nullptr);
    EXPECT_EQ(model->signatures().size(), 1);

    model->setShowingPad(true);
    ASSERT_NE(view.pad(), nullptr);
    model->setShowingPad(false);  // as closing the window does
    EXPECT_EQ(view.pad(), nullptr);
    EXPECT_EQ(model->signatures().size(), 1);
}
