// The editor's window controller and the tool shell, offscreen: keys, menus,
// status line, questions and quitting.
#include "ClipModelSupport.h"
#include "VideoMovies.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/Views/MainView.h"
#include "Loopra/Window/AppDelegate.h"
#include "Loopra/Window/MainWindow.h"
#include "Loopra/Window/Questions.h"

#include "Loopra/Views/PreviewView.h"
#include "Loopra/Views/SourceBar.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Loopra;

namespace {

// Drives a real controller through key clicks, menu actions and direct calls, then reads the
// outcome from the model, the status line and the log of asked questions. A test calls
// controller() first, since m() and `delegate` have nothing behind them until then. Exports stay
// running on the `release` semaphore, so a test can look at the state during an export for as long
// as it needs and then end it with one permit.
class EditorWindowTest : public ClipModelFixture {
protected:
    // The permits go out first, so export work still waiting on the semaphore can return before
    // the controller and its model are taken down. The base fixture is torn down last.
    void TearDown() override
    {
        // Null when a test never called controller().
        if (release)
            release->release(100);
        delegate.reset();
        ClipModelFixture::TearDown();
    }

    // A controller over a model with stand-ins; exports wait for `release`.
    AppDelegate& controller(bool withClip = true)
    {
        release = std::make_shared<QSemaphore>(0);
        // The work captures its own shared pointer, so the semaphore outlives the fixture's member
        // if the work is still running.
        auto gate = release;
        makeModel(false, [gate](const ClipModel::Work&, const QString&, const ClipModel::Progress&,
                                const std::atomic_bool* cancel) -> VideoResult<ClipModel::Product> {
            // Each try waits at most 5 ms before looking at the cancel flag, so a cancelled export
            // ends promptly without a permit. With a permit the work goes on to fail with
            // noFrames; no export in this fixture succeeds.
            while (!gate->tryAcquire(1, 5))
                if (cancel->load())
                    return VideoFailure::cancelled();
            return VideoFailure(ClipError::noFrames());
        });
        // The 25 is the frame rate the key tests count on: one frame lasts 1/25 = 0.04 s.
        if (withClip)
            model->didLoad(clipOf(1920, 1080, 12, 25));
        player->finishSeeks();
        questions = std::make_shared<ScriptedQuestions>();
        // Ownership moves from the fixture's `model` to the controller here, so tests reach the
        // model through m() from now on.
        delegate = std::make_unique<AppDelegate>(std::shared_ptr<ClipModel>(model.release()), questions);
        delegate->start();
        delegate->menu();
        delegate->showMainWindow();
        // Offscreen nobody clicks the window to the front, so it is made active by hand and the
        // events are processed before a test sends keys.
        QApplication::setActiveWindow(delegate->window());
        QCoreApplication::processEvents();
        return *delegate;
    }

    // Valid only after controller(), as it dereferences `delegate` unchecked.
    ClipModel& m() { return *delegate->model(); }

    // Starts without permits, which holds an export; one permit lets one export's work finish.
    std::shared_ptr<QSemaphore> release;
    std::shared_ptr<ScriptedQuestions> questions;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(EditorKeyTest, KeysAndModifiers)
{
    using K = AppDelegate::EditorKey;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        K meaning;
    };
    // Shift changes the meaning of the arrows only, so Shift+O still sets the end. Ctrl, Alt and
    // Meta turn even a known key into none, which leaves those combinations to menus and the
    // system.
    const QList<Case> cases{
        {Qt::Key_O, Qt::NoModifier, K::endHere},         {Qt::Key_I, Qt::NoModifier, K::startHere},
        {Qt::Key_Space, Qt::NoModifier, K::playPause},   {Qt::Key_Left, Qt::NoModifier, K::back},
        {Qt::Key_Right, Qt::NoModifier, K::forward},     {Qt::Key_Left, Qt::ShiftModifier, K::backFar},
        {Qt::Key_Right, Qt::ShiftModifier, K::forwardFar}, {Qt::Key_O, Qt::ShiftModifier, K::endHere},
        {Qt::Key_O, Qt::ControlModifier, K::none},       {Qt::Key_Left, Qt::AltModifier, K::none},
        {Qt::Key_Space, Qt::MetaModifier, K::none},      {Qt::Key_A, Qt::NoModifier, K::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::editorKey(c.key, c.modifiers), c.meaning) << c.key;
}

TEST_F(EditorWindowTest, KeysWorkInTheEditorAndPassOnElsewhere)
{
    AppDelegate& d = controller();
    QWidget* window = d.window();
    m().seek(2.0);
    player->finishSeeks();
    QTest::keyClick(window, Qt::Key_O);
    // The end lies after the frame on show, so that frame is part of the selection: 2.0 + 0.04 =
    // 2.04. The start below lies at the frame itself, exactly 1.0.
    EXPECT_NEAR(m().selection().end, 2.04, 1e-9);
    m().seek(1.0);
    player->finishSeeks();
    QTest::keyClick(window, Qt::Key_I);
    EXPECT_DOUBLE_EQ(m().selection().start, 1.0);
    QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
    // The arrows move the start here, the edge just set. With Shift the step is ten frames, 1.0 +
    // 10 × 0.04 = 1.4, and the plain Left below takes one back, 1.36. Steps of 0.04 are not exact
    // in binary, hence the tolerance.
    EXPECT_NEAR(m().selection().start, 1.4, 1e-9);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_NEAR(m().selection().start, 1.36, 1e-9);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(m().isPlaying());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(m().isPlaying());

    // With Ctrl the key is not the editor's.
    EXPECT_FALSE(d.handleKey(window, Qt::Key_O, Qt::ControlModifier));
    // A focused text field keeps its letters.
    auto* field = new QLineEdit(window);
    field->show();
    field->setFocus();
    QCoreApplication::processEvents();
    // Comparing the whole selection shows that the typed O moved neither edge.
    const Selection before = m().selection();
    QTest::keyClick(field, Qt::Key_O);
    EXPECT_EQ(field->text(), QStringLiteral("o"));
    EXPECT_EQ(m().selection(), before);
    delete field;
    // Another window's keys are not the editor's.
    QWidget other;
    EXPECT_FALSE(d.handleKey(&other, Qt::Key_Space, Qt::NoModifier));
}

TEST_F(EditorWindowTest, WithoutAClipTheKeysPassAndTheClipItemsRest)
{
    AppDelegate& d = controller(false);
    // Space means playPause to editorKey, yet handleKey returns false without a clip, so the key
    // passes on.
    EXPECT_FALSE(d.handleKey(d.window(), Qt::Key_Space, Qt::NoModifier));
    d.validate();
    EXPECT_TRUE(d.action("Open Video…")->isEnabled());
    EXPECT_FALSE(d.action("Export…")->isEnabled());
    EXPECT_FALSE(d.action("Play / Pause")->isEnabled());
    EXPECT_FALSE(d.action("End Here")->isEnabled());
    // Looping is a setting rather than an act on a clip, so it stays usable.
    EXPECT_TRUE(d.action("Loop the Selection")->isEnabled());
    EXPECT_EQ(d.action("Open Video…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The menu item has no shortcut of its own; the plain O key reaches the editor through
    // handleKey, which lets a text field keep the letter.
    EXPECT_TRUE(d.action("End Here")->shortcut().isEmpty());
}

TEST_F(EditorWindowTest, DuringAnExportOnlyLoopingCanBeUsedAndTheStatusFollows)
{
    AppDelegate& d = controller();
    int reports = 0;
    // The host is shared by the whole process, and this handler refers to the local `reports`, so
    // it is replaced at the end of the test.
    ToolKit::ToolHost::shared().statusChangedHandler = [&](const QString& id) {
        EXPECT_EQ(id, QStringLiteral("loopra"));
        ++reports;
    };
    EXPECT_EQ(d.statusLine(), QStringLiteral("screen.mov"));
    questions->placeAnswer = QUrl::fromLocalFile(QStringLiteral("/nonexistent/out.gif"));
    d.chooseExportPlace();
    // The suggested name is built from the clip's name and the format: screen.mov gives "screen
    // clip.gif".
    EXPECT_EQ(questions->asked, QStringList{QStringLiteral("place screen clip.gif")});
    EXPECT_EQ(questions->parents.value(0), d.window());
    ASSERT_TRUE(m().exportState().isRunning());
    d.validate();
    for (const char* title : {"Open Video…", "Export…", "Play / Pause", "Start Here", "End Here", "Back One Frame",
                              "Forward Ten Frames"})
        EXPECT_FALSE(d.action(title)->isEnabled()) << title;
    QAction* loop = d.action("Loop the Selection");
    EXPECT_TRUE(loop->isEnabled());
    EXPECT_TRUE(loop->isChecked());
    // Triggering the item must change both the model and the check mark, even while the export
    // runs.
    loop->trigger();
    EXPECT_FALSE(m().loops());
    EXPECT_FALSE(loop->isChecked());

    struct Case {
        double progress;
        QString line;
    };
    // 0.425 is 42.5% and is not rounded up to 43. Values outside 0 to 1 are held to the ends, so
    // 1.5 reads 100% and -1 reads 0%.
    for (const Case& c : QList<Case>{{0.42, "Exporting GIF… 42%"}, {0.425, "Exporting GIF… 42%"},
                                     {1.5, "Exporting GIF… 100%"}, {-1, "Exporting GIF… 0%"}}) {
        m().exportProgressed(c.progress);
        EXPECT_EQ(d.statusLine(), c.line);
    }
    // Reports still pending from the loop above are delivered first, so that they don't count
    // below.
    QCoreApplication::processEvents();
    reports = 0;
    m().exportProgressed(0.5);
    // Both values read as 50% and come before events are processed, so a single report is
    // expected.
    m().exportProgressed(0.501);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 1);

    // Quitting asks, and names what is being made.
    m().setFormat(ExportFormat::mp4);
    questions->quitAnswer = false;
    EXPECT_FALSE(d.confirmQuit());
    EXPECT_EQ(questions->asked.last(), QStringLiteral("quit ") + Questions::quitText(ExportFormat::mp4));
    EXPECT_TRUE(Questions::quitText(ExportFormat::mp4).contains(QStringLiteral("MP4")));

    // One permit ends the held work with noFrames, so the export fails rather than being
    // cancelled.
    release->release();
    ASSERT_TRUE(waitUntil([&] { return !m().exportState().isRunning(); }));
    EXPECT_EQ(d.statusLine(), QStringLiteral("The export didn't finish"));
    // With no export running confirmQuit agrees without a question, so the log must not grow.
    const int asked = questions->asked.size();
    EXPECT_TRUE(d.confirmQuit());
    EXPECT_EQ(questions->asked.size(), asked);
    ToolKit::ToolHost::shared().statusChangedHandler = [](const QString&) {};
}

TEST_F(EditorWindowTest, TheClipsOwnFileIsNotTakenAsThePlace)
{
    AppDelegate& d = controller();
    const QString clip = VideoMovies::once(QStringLiteral("window 1s.mp4"), VideoMovies::Recipe());
    m().open(QUrl::fromLocalFile(clip));
    ASSERT_TRUE(waitUntil([&] { return !m().isLoading(); }));
    // The answer is the very file the clip was opened from. The state stays idle, so the export is
    // refused before it begins and the source is not overwritten.
    questions->placeAnswer = QUrl::fromLocalFile(clip);
    d.chooseExportPlace();
    EXPECT_EQ(m().exportState(), ExportState::idle());
}

// Open… given a file that cannot be played while a clip is open: the clip
// stays, and a notice over it says the video didn't open and why, until it
// is dismissed.
TEST_F(EditorWindowTest, AFileThatDoesNotPlayIsToldOverTheOpenClipWhichStays)
{
    AppDelegate& d = controller();
    const QTemporaryDir folder;
    QImage drawn(64, 48, QImage::Format_RGB32);
    drawn.fill(Qt::darkCyan);
    // Two kinds of unplayable file are tried: a valid picture that is no video, and a one-byte
    // file that only has a video's suffix.
    const QString picture = folder.filePath(QStringLiteral("holiday.png"));
    ASSERT_TRUE(drawn.save(picture));
    const QString broken = folder.filePath(QStringLiteral("broken.mp4"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("x", 1), 1);
    }
    MainWindow* window = d.window();
    MainView* view = window->content();
    // The size and position checks below need a window that is really on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QUrl open = m().clip()->url;

    for (const QString& file : {picture, broken}) {
        const QString name = QFileInfo(file).fileName();
        SCOPED_TRACE(name.toStdString());
        // The second round begins with the first notice still up, so finding the new file's name
        // in the message proves the notice was brought up to date.
        questions->videoAnswer = QUrl::fromLocalFile(file);
        QTest::mouseClick(view->sourceBar()->openButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !m().isLoading() && m().problem().has_value(); }));

        ASSERT_TRUE(m().clip().has_value()) << "the open clip stays";
        EXPECT_EQ(m().clip()->url, open);
        EXPECT_TRUE(view->showsEditor());
        ToolKit::FrostCallout* notice = view->openNotice();
        ASSERT_NE(notice, nullptr) << "nothing tells the user";
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("The video didn't open"));
        ASSERT_NE(notice->messageLabel(), nullptr);
        EXPECT_TRUE(notice->messageLabel()->text().contains(name));
        // Over the clip's preview, whole.
        EXPECT_TRUE(view->preview()->rect().contains(notice->geometry()));
        // A notice squeezed below its minimum, or a message lower than its wrapped text needs at
        // the current width, would cut the words off.
        EXPECT_GE(notice->height(), notice->minimumSizeHint().height());
        EXPECT_GE(notice->messageLabel()->height(), notice->messageLabel()->heightForWidth(notice->messageLabel()->width()));
    }

    // Dismissed, it goes; the clip is still there to work on.
    ASSERT_NE(view->openNotice()->dismissButton(), nullptr);
    QTest::mouseClick(view->openNotice()->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(view->openNotice(), nullptr);
    ASSERT_TRUE(m().clip().has_value());
    EXPECT_EQ(m().clip()->url, open);
}

TEST_F(EditorWindowTest, ClosingPausesAndTheSameWindowComesBack)
{
    AppDelegate& d = controller();
    QWidget* window = d.window();
    m().play();
    ASSERT_TRUE(m().isPlaying());
    // Closing hides the window instead of destroying it, so the pointer stays good and
    // showMainWindow brings back the same object.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m().isPlaying());
    d.showMainWindow();
    EXPECT_EQ(d.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Video to GIF"));
    // Its place is remembered in the tool's own settings.
    EXPECT_TRUE(toolDefaults()->data(QStringLiteral("Loopra.MainWindow")).has_value());
    EXPECT_GE(window->minimumWidth(), AppDelegate::leastWidth);
}

TEST_F(EditorWindowTest, EmbeddedEditorsTakeKeysAndGetTheQuestions)
{
    AppDelegate& d = controller();
    // Hidden so that the main window is not the one that gets the questions.
    d.window()->hide();
    // Both hosts are locals and own their embedded editors through the layout, so the editors are
    // destroyed before TearDown lets go of the controller they came from.
    QWidget first, second;
    for (QWidget* host : {&first, &second}) {
        auto* layout = new QVBoxLayout(host);
        layout->addWidget(d.makeEmbedded());
        host->show();
    }
    QApplication::setActiveWindow(&second);
    // The active window's editor is asked first.
    EXPECT_EQ(d.questionParent(), &second);
    EXPECT_TRUE(d.handleKey(&second, Qt::Key_Space, Qt::NoModifier));
    EXPECT_TRUE(m().isPlaying());
    // Hiding an embedded editor stops the preview.
    second.hide();
    // Playback stops although the first host is still visible.
    EXPECT_FALSE(m().isPlaying());
    QApplication::setActiveWindow(nullptr);
    // With no active window the choice falls on an embedded editor still showing; the second is
    // hidden, which leaves the first.
    EXPECT_EQ(d.questionParent(), &first);
}

TEST(LoopraToolShellTest, BeforeStartingNothingIsThere)
{
    LoopraTool tool;
    EXPECT_EQ(tool.statusLine(), QString());
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    // Neither form of open may create a controller; only start does.
    tool.open();
    tool.open(QList<QUrl>{});
    EXPECT_EQ(tool.controller(), nullptr);
}

TEST(LoopraToolShellTest, StartingOnceOpeningTheFirstVideoAndStopping)
{
    const QString first = VideoMovies::once(QStringLiteral("shell a.mp4"), VideoMovies::Recipe());
    const QString second = VideoMovies::once(QStringLiteral("shell b.mp4"), VideoMovies::Recipe());
    LoopraTool tool;
    tool.start(true);
    AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    // A second start keeps the existing controller, whatever its argument.
    tool.start(false);
    EXPECT_EQ(tool.controller(), controller);
    EXPECT_EQ(controller->window(), nullptr);  // starting opens nothing

    // An empty list still brings up the window but loads nothing.
    tool.open(QList<QUrl>{});
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->model()->isLoading());
    EXPECT_EQ(ToolKit::ToolHost::owner(controller->window()), std::optional<QString>(QStringLiteral("loopra")));

    tool.open({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    // A real file is loaded in the background, so the test keeps processing events until the clip
    // arrives, for at most 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(controller->model()->clip().has_value(), 30000);
    // Of several files only the first is opened.
    EXPECT_EQ(controller->model()->clip()->path(), first);
    EXPECT_TRUE(controller->window()->content()->showsEditor());
    ASSERT_NE(tool.mainMenu(), nullptr);
    EXPECT_TRUE(tool.shouldQuit());

    // The tool gives up its controller here, so the local pointer must not be used past this line.
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
    tool.start(true);
    EXPECT_EQ(tool.controller(), nullptr);  // a stopped tool stays stopped
}

} // namespace
