/*
 * Drives the converter's tool from outside its widgets: menus, enabled actions, alerts, the folder
 * choice, the status line, quitting and stopping. A test in the fixture gets a started PhotrelTool
 * with scripted prompts in place of dialogs, so it writes the answer first, triggers the action,
 * then reads from the same object what was asked. Adding pictures and converting them finish
 * later, so the tests wait on the model's state with settleUntil before they check results.
 * Settings are put back before the tool stops, since its model is gone afterwards.
 */
#include "PhotrelFixture.h"
#include "Settle.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Pictures/SampleData.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/ScriptedPrompts.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAction>
#include <QDirIterator>
#include <QThreadPool>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

using namespace Photrel;

namespace {

class Shell : public PhotrelFixture {
protected:
    // Shared with the tool: a test writes its answers here before an action and reads the recorded
    // alerts and panel counts after it.
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    PhotrelTool tool;

    void SetUp() override
    {
        tool.usePrompts(prompts);
        tool.start(true);
    }

    // The reset goes through the model, so it has to come before stop(), after which model() is
    // null. A test that ends with the tool stopped or a batch still running skips it.
    void TearDown() override
    {
        // The suite is the tool's own: leave it as the next test expects.
        if (tool.model() && !tool.model()->isRunning())
            tool.model()->apply(ConvertSettings());
        tool.stop();
    }

    // Dereferences without a check, so it may be called only between start() and stop().
    BatchModel& model() { return *tool.model(); }
    AppDelegate& shell() { return *tool.delegate(); }

    // Names depend on the position alone, photo-1.jpg onwards, so a second call in the same test
    // writes over the files of the first.
    QList<QUrl> photos(int count, int width = 64, int height = 48)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("photo-%1.jpg").arg(i + 1);
            TestPictures::noisyPhoto(path(name), width, height);
            urls.append(url(name));
        }
        return urls;
    }

    // Waits until the whole list holds exactly `count`, so it is meant for a list that starts
    // empty. A failed ASSERT here ends this helper, not the test that called it.
    void listed(int count, int width = 64, int height = 48)
    {
        model().add(photos(count, width, height));
        ASSERT_TRUE(settleUntil([&] { return model().items().size() == count; }));
    }

    void setDestination(Destination destination)
    {
        ConvertSettings settings = model().settings();
        settings.destination = destination;
        model().apply(settings);
    }

    // An unknown title is a failure of its own, so that EXPECT_FALSE(enabled(...)) cannot pass
    // because of a misspelt name.
    bool enabled(const QString& title)
    {
        QAction* action = shell().action(title);
        EXPECT_NE(action, nullptr) << title.toStdString();
        return action && action->isEnabled();
    }
};

// Flattens a menu into one comparable string. An action without a shortcut keeps its bar, as in
// "Zoom|", and a separator becomes "-".
QString describe(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->text() + u'|' + action->shortcut().toString(QKeySequence::PortableText));
    return items.join(QStringLiteral("; "));
}

} // namespace

TEST_F(Shell, TheMenusAreTheConvertersOwnInLinuxWords)
{
    QMenuBar* bar = tool.mainMenu();
    ASSERT_NE(bar, nullptr);
    // Asking again must give the same bar, not a second one.
    EXPECT_EQ(bar, tool.mainMenu());
    QStringList titles;
    for (QAction* top : bar->actions())
        titles.append(top->text());
    EXPECT_EQ(titles, (QStringList{ToolKit::ToolHost::shared().appName, "File", "Edit", "Window"}));

    // `menu` is the position in the bar. Position 0 is the menu titled with the host's application
    // name, whose items are not compared.
    const struct {
        int menu;
        const char* items;
    } table[] = {
        {1, "Add Images…|Ctrl+O; -; Convert|Ctrl+Return; Show Converted Images in File Manager|Ctrl+Shift+R; -; "
            "Clear List|Ctrl+Backspace; -; Close Window|Ctrl+W"},
        {2, "Undo|Ctrl+Z; Redo|Ctrl+Shift+Z; -; Cut|Ctrl+X; Copy|Ctrl+C; Paste|Ctrl+V; Select All|Ctrl+A"},
        {3, "Minimize|Ctrl+M; Zoom|; -; Image Converter|Ctrl+0"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.menu);
        EXPECT_EQ(describe(bar->actions().at(row.menu)->menu()), QString::fromUtf8(row.items));
    }
}

TEST_F(Shell, AddImagesWaitsForTheWindowAndStaysOnOnceItWasShown)
{
    tool.mainMenu();
    EXPECT_FALSE(enabled(QStringLiteral("Add Images…")));
    tool.open();
    ASSERT_NE(shell().window(), nullptr);
    EXPECT_EQ(shell().window()->windowTitle(), u"Image Converter");
    EXPECT_EQ(ToolKit::ToolHost::owner(shell().window()), QStringLiteral("photrel"));
    EXPECT_TRUE(enabled(QStringLiteral("Add Images…")));
    shell().window()->close();
    // Closing hides the window and does not delete it: the same pointer is still used here and for
    // the panel's parent below.
    EXPECT_FALSE(shell().window()->isVisible());
    EXPECT_TRUE(enabled(QStringLiteral("Add Images…")));

    // The panel attaches to the window and what it gives joins the list.
    prompts->images = photos(2);
    shell().action(QStringLiteral("Add Images…"))->trigger();
    ASSERT_EQ(prompts->imagePanels, 1);
    EXPECT_EQ(prompts->imageWindows.first(), shell().window());
    EXPECT_TRUE(settleUntil([&] { return model().items().size() == 2; }));
}

TEST_F(Shell, ConvertIsOffWithNothingPendingAndDuringABatch)
{
    tool.mainMenu();
    EXPECT_FALSE(enabled(QStringLiteral("Convert")));
    EXPECT_FALSE(enabled(QStringLiteral("Clear List")));
    listed(3);
    EXPECT_TRUE(enabled(QStringLiteral("Convert")));
    EXPECT_TRUE(enabled(QStringLiteral("Clear List")));
    EXPECT_FALSE(enabled(QStringLiteral("Show Converted Images in File Manager")));
    // Nothing is waited for between this call and the checks after it, so the running state and
    // both actions have to change within convert() itself.
    shell().convert();
    ASSERT_TRUE(model().isRunning());
    EXPECT_FALSE(enabled(QStringLiteral("Convert")));
    EXPECT_FALSE(enabled(QStringLiteral("Clear List")));
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));
    EXPECT_FALSE(enabled(QStringLiteral("Convert")));
    EXPECT_TRUE(enabled(QStringLiteral("Show Converted Images in File Manager")));
}

TEST_F(Shell, TheReplaceWarningCountsAndCancelStartsNothing)
{
    const struct {
        int pending;
        const char* message;
    } table[] = {{1, "Replace the original image?"}, {3, "Replace 3 original images?"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.pending);
        // The row before left its pictures pending. They go first, so that listed() can count up
        // to exactly this row's number.
        shell().emptyList();
        listed(row.pending);
        setDestination(Destination::replace);
        prompts->alerts.clear();
        prompts->replace = false;
        shell().convert();
        // One question records two strings, the message and then its informative text, so a size
        // of 2 means that a single alert was shown.
        ASSERT_EQ(prompts->alerts.size(), 2);
        EXPECT_EQ(prompts->alerts[0], QString::fromUtf8(row.message));
        EXPECT_EQ(prompts->alerts[1], AppDelegate::replaceInformative());
        EXPECT_FALSE(model().isRunning());
        EXPECT_EQ(model().pendingCount(), row.pending);
        EXPECT_EQ(model().settings().destination, Destination::replace);
    }
}

TEST_F(Shell, AFolderDestinationWithoutAFolderAsksForOneFirst)
{
    listed(2);
    setDestination(Destination::folder);
    // An empty optional plays a folder panel closed without a choice: no batch begins and the
    // settings stay as they were.
    prompts->folder.reset();
    shell().convert();
    EXPECT_EQ(prompts->folderPanels, 1);
    EXPECT_FALSE(model().isRunning());
    EXPECT_EQ(model().settings().destination, Destination::folder);
    EXPECT_FALSE(model().settings().outputFolder.has_value());

    QDir(dir.path()).mkdir(QStringLiteral("out"));
    prompts->folder = url(QStringLiteral("out"));
    shell().convert();
    // The count runs on from the first attempt, 1 + 1 = 2: the panel comes again because no folder
    // was stored the first time.
    EXPECT_EQ(prompts->folderPanels, 2);
    EXPECT_TRUE(model().isRunning());
    EXPECT_EQ(model().settings().destination, Destination::folder);
    EXPECT_EQ(model().settings().outputFolder, url(QStringLiteral("out")));
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files).size(), 2);
}

TEST_F(Shell, AReplaceDestinationDoesNotSurviveTheWindowClosing)
{
    tool.open();
    setDestination(Destination::replace);
    // Opening a window that was not closed in between must keep the setting. The reset to the
    // subfolder needs a close followed by an open.
    tool.open();
    EXPECT_EQ(model().settings().destination, Destination::replace);
    shell().window()->close();
    EXPECT_TRUE(shell().windowWasClosed());
    tool.open();
    EXPECT_FALSE(shell().windowWasClosed());
    EXPECT_EQ(model().settings().destination, Destination::subfolder);
}

TEST_F(Shell, TheStatusLineTellsTheRunOnly)
{
    listed(12, 32, 24);
    EXPECT_EQ(tool.statusLine(), QString());
    shell().convert();
    // Read before any waiting, while no picture has been reported finished, hence 0 of the 12.
    EXPECT_EQ(tool.statusLine(), u"Converting 0 of 12");
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));
    EXPECT_EQ(tool.statusLine(), QString());
}

TEST_F(Shell, QuittingMidBatchAsksWithWhatIsLeft)
{
    // A run of 8 with 3 finished, as the model publishes it.
    model().showSample(SampleData::items(3, 2), 3, 8, true);
    prompts->quit = false;
    EXPECT_FALSE(tool.shouldQuit());
    ASSERT_EQ(prompts->alerts.size(), 2);
    EXPECT_EQ(prompts->alerts[0], u"Image Converter is still converting");
    // What is left is the run's total less the finished ones: 8 - 3 = 5.
    EXPECT_TRUE(prompts->alerts[1].startsWith(QStringLiteral("5 images haven't been converted yet. ")));
    EXPECT_TRUE(model().isRunning());

    qint64 asked = -1;
    // This form hands the number left to a callback and returns the callback's answer, so the
    // question can be put by someone else.
    EXPECT_TRUE(shell().shouldQuit([&](qint64 left) {
        asked = left;
        return true;
    }));
    EXPECT_EQ(asked, 5);

    // One left: the question says so in the singular.
    model().showSample(SampleData::items(7, 1), 7, 8, true);
    prompts->alerts.clear();
    EXPECT_FALSE(tool.shouldQuit());
    ASSERT_EQ(prompts->alerts.size(), 2);
    EXPECT_TRUE(prompts->alerts[1].startsWith(QStringLiteral("1 image hasn't been converted yet. ")))
        << prompts->alerts[1].toStdString();

    // The scripted answer is still to refuse, so a true here shows that an idle tool quits without
    // asking. It also leaves the model not running, which TearDown needs for its reset.
    model().showSample({}, 0, 0, false);
    EXPECT_TRUE(tool.shouldQuit());
}

TEST(ShellWords, TheQuitQuestionsWordsAgreeWithTheCount)
{
    EXPECT_EQ(PhotrelTool::quitInformative(1),
              u"1 image hasn't been converted yet. If you quit, the ones being written are finished first and the "
              u"rest are left as they are.");
    // Zero takes the plural like 2 does, and 1000 is written without a separator.
    const struct {
        qint64 count;
        const char* start;
    } table[] = {{0, "0 images haven't been"}, {1, "1 image hasn't been"}, {2, "2 images haven't been"},
                 {1000, "1000 images haven't been"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.count);
        EXPECT_TRUE(PhotrelTool::quitInformative(row.count).startsWith(QString::fromUtf8(row.start)))
            << PhotrelTool::quitInformative(row.count).toStdString();
    }
}

TEST_F(Shell, TurningTheToolOffMidBatchLeavesOnlyWholeFiles)
{
    // Large pictures written as PNG give each conversion enough work for the working state to be
    // caught below.
    listed(6, 1600, 1200);
    ConvertSettings settings = model().settings();
    settings.format = OutputFormat::png;
    model().apply(settings);
    tool.open();
    shell().convert();
    ASSERT_TRUE(model().isRunning());
    ASSERT_TRUE(settleUntil([&] {
        return std::any_of(model().items().begin(), model().items().end(),
                           [](const FileItem& item) { return item.state == FileItem::State::working; });
    }));
    // Counted before stop(), because the model cannot be asked afterwards. It is a lower bound:
    // pictures finished earlier are in the folder too, so the files written may outnumber it.
    const auto begun = std::count_if(model().items().begin(), model().items().end(),
                                     [](const FileItem& item) { return item.state == FileItem::State::working; });
    QElapsedTimer clock;
    clock.start();
    tool.stop();
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(tool.model(), nullptr);

    // Turning off does not wait for the images under way: they are finished
    // on their own, by a pool that the application keeps until they are done.
    ASSERT_TRUE(settleUntil([] { return QCoreApplication::instance()->findChildren<QThreadPool*>().isEmpty(); }));

    // What lies in the output folder is whole: every file decodes, no temporary file is left.
    QDirIterator it(path(QStringLiteral("Converted")), QDir::Files | QDir::Hidden);
    qsizetype written = 0;
    while (it.hasNext()) {
        ++written;
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.'));
        // Averaging needs the pixels and not just the header, so a file cut short would show here.
        EXPECT_NO_THROW(TestPictures::load(file).avg());
    }
    // Every image under way when the tool went off was finished.
    EXPECT_GE(written, begun);
    // A new start gives a new delegate without a window, although one was opened before. It also
    // gives TearDown a model to reset.
    tool.start(true);
    EXPECT_EQ(tool.delegate()->window(), nullptr);
}
