#include "CatchApp/Shell/AppDelegate.h"
#include "CatchApp/Shell/Window.h"
#include "CatchApp/Windows/SampleFile.h"
#include "CatchApp/Windows/WelcomeView.h"

#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "ToolKit/Character/ChipPortrait.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Host/ToolStore.h"

#include <QApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

QStringList labelTexts(const QWidget& view)
{
    QStringList texts;
    for (const ToolKit::FrostLabel* label : view.findChildren<ToolKit::FrostLabel*>())
        texts << label->text();
    return texts;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(WelcomeWindow, OpensWithTheTryItCardAndReturnPressesGotIt)
{
    const auto settings = ToolKit::ToolStore::standard();
    settings->removeObject("catch.welcomed");
    AppDelegate app(CommandLine::parse({"--quiet"}));
    app.openWelcome();
    Window* window = app.welcomeWindow();
    ASSERT_TRUE(window && window->widget());
    EXPECT_EQ(window->widget()->windowTitle(), "Welcome to Kesp");
    EXPECT_TRUE(window->widget()->isVisible());
    auto* view = qobject_cast<WelcomeView*>(window->content());
    ASSERT_TRUE(view);
    // As wide as designed; as tall as designed or as its words need, whichever is more.
    EXPECT_EQ(view->width(), 560);
    EXPECT_GE(view->height(), 620);
    EXPECT_GE(window->widget()->height(), view->height());
    ASSERT_TRUE(view->sampleFile());
    const QRect sample(view->sampleFile()->mapTo(view, QPoint(0, 0)), view->sampleFile()->size());
    EXPECT_GE(view->sampleFile()->height(), view->sampleFile()->minimumSizeHint().height()) << "the photo is not squeezed";
    EXPECT_TRUE(view->rect().contains(sample));

    ASSERT_TRUE(view->sampleFile());
    EXPECT_TRUE(view->sampleFile()->name() == "Sunset.heic" || view->sampleFile()->name() == "Sunset.png")
        << view->sampleFile()->name().toStdString();
    const QStringList texts = labelTexts(*view);
    EXPECT_TRUE(texts.contains("Try it now"));
    EXPECT_TRUE(texts.contains("Everything happens on this computer. Your files never go anywhere."));
    EXPECT_EQ(view->portrait()->id(), "chrome");
    EXPECT_EQ(view->portrait()->eyes(), ToolKit::ChipPortrait::Eyes::happy);
    EXPECT_DOUBLE_EQ(view->portrait()->arms(), 0.4);

    // The menus of the window: the application's, "Edit" and "Window".
    ASSERT_TRUE(window->menuBar());
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Kesp", "Edit", "Window"}));
    const QMenu* edit = window->menuBar()->actions().at(1)->menu();
    EXPECT_EQ(actionTexts(edit), (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(edit->actions().at(4)->shortcut(), QKeySequence(QKeySequence::Copy));
    QMenu* windows = window->menuBar()->actions().at(2)->menu();
    emit windows->aboutToShow();
    ASSERT_GE(windows->actions().size(), 2);
    EXPECT_EQ(windows->actions().at(0)->text(), "Close");
    EXPECT_EQ(windows->actions().at(0)->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(windows->actions().at(1)->text(), "Minimise");
    EXPECT_EQ(windows->actions().at(1)->shortcut(), QKeySequence("Ctrl+M"));
    EXPECT_TRUE(actionTexts(windows).contains("Welcome to Kesp")) << actionTexts(windows).join(", ").toStdString();
    const QMenu* appMenu = window->menuBar()->actions().at(0)->menu();
    EXPECT_EQ(actionTexts(appMenu), (QStringList{"About Kesp", "-", "Settings…", "-", "Hide Kesp", "-", "Quit Kesp"}));

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(settings->boolean("catch.welcomed"));
    EXPECT_FALSE(window->widget()->isVisible());
}

TEST(WelcomeWindow, WithoutASamplePhotoThereIsNoCard)
{
    WelcomeView view(std::nullopt, LoginBinding::alwaysOn(), [] {}, {}, ViewMotion::still());
    EXPECT_EQ(view.sampleFile(), nullptr);
    EXPECT_TRUE(view.findChildren<ToolKit::FrostCard*>().isEmpty());
    const QStringList texts = labelTexts(view);
    EXPECT_FALSE(texts.contains("Try it now"));
    EXPECT_TRUE(texts.contains("Bring any file to the notch."));
    EXPECT_TRUE(texts.contains("Open at login"));
    EXPECT_TRUE(view.loginCheckbox()->isOn());
}

TEST(WelcomeWindow, TheCheckboxShowsWhatTheLoginItemHolds)
{
    bool stored = false;
    int writes = 0;
    // A system that refuses every change.
    LoginBinding refusing{[&] { return stored; }, [&](bool) { ++writes; }};
    WelcomeView view(std::nullopt, refusing, [] {}, {}, ViewMotion::still());
    EXPECT_FALSE(view.loginCheckbox()->isOn());
    view.loginCheckbox()->click();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(view.loginCheckbox()->isOn());
}

// A drag of the sample raises the arms from 0.4 to 1.0 and the character 6
// points, on the spring, and carries the photo's URL.
class WelcomeLift : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto sample = WelcomeView::samplePhoto();
        ASSERT_TRUE(sample);
        url = *sample;
    }
    WelcomeView* make(bool reduce)
    {
        view = std::make_unique<WelcomeView>(url, LoginBinding::alwaysOn(), [] {}, ToolKit::FrostContext{},
                                             ViewMotion{clock, link, reduce});
        view->sampleFile()->runDrag = [this](QMimeData* data) { carried.reset(data); };
        return view.get();
    }
    void dragSample()
    {
        SampleFile* sample = view->sampleFile();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), sample->mapToGlobal(QPointF(20, 20)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sample, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 20), sample->mapToGlobal(QPointF(60, 20)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sample, &move);
    }

    QUrl url;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    std::shared_ptr<Platform::ManualDisplayLink> link = std::make_shared<Platform::ManualDisplayLink>();
    std::unique_ptr<WelcomeView> view;
    std::unique_ptr<QMimeData> carried;
};

TEST_F(WelcomeLift, StartingTheDragLiftsTheArmsWithTheSpring)
{
    make(false);
    EXPECT_FALSE(view->lifted());
    dragSample();
    EXPECT_TRUE(view->lifted());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->urls(), QList<QUrl>{url});
    EXPECT_TRUE(link->isRunning());

    // Nothing moves until time passes.
    EXPECT_DOUBLE_EQ(view->arms(), 0.4);
    clock->advance(0.1);
    link->tick();
    EXPECT_GT(view->arms(), 0.4);
    EXPECT_LT(view->arms(), 1.0);
    // A spring of damping 0.55 overshoots on its way.
    double highest = 0;
    for (int frame = 0; frame < 180; ++frame) {
        clock->advance(1.0 / 60);
        link->tick();
        highest = std::max(highest, view->arms());
    }
    EXPECT_GT(highest, 1.0);
    EXPECT_DOUBLE_EQ(view->arms(), 1.0);
    EXPECT_DOUBLE_EQ(view->rise(), 6.0);
    EXPECT_DOUBLE_EQ(view->portrait()->arms(), 1.0);
    EXPECT_FALSE(link->isRunning());

    // A second drag changes nothing: the arms stay up.
    dragSample();
    EXPECT_DOUBLE_EQ(view->arms(), 1.0);
}

TEST_F(WelcomeLift, ReduceMotionJumps)
{
    make(true);
    dragSample();
    EXPECT_DOUBLE_EQ(view->arms(), 1.0);
    EXPECT_DOUBLE_EQ(view->rise(), 6.0);
    EXPECT_FALSE(link->isRunning());
}

TEST(SampleFile, AFileThatCannotBeReadCarriesNothing)
{
    SampleFile sample(QUrl::fromLocalFile("/nonexistent/Sunset.heic"));
    std::unique_ptr<QMimeData> data(sample.dragData());
    EXPECT_FALSE(data->hasUrls());
    EXPECT_EQ(sample.toolTip(), "Drag me");
    EXPECT_EQ(sample.name(), "Sunset.heic");
}

} // namespace
