/*
 * Drives the tool from outside, as a host would: asks for its description and file jobs, then
 * starts, opens, stops and restarts it. The started tests build a RelaboTool, call start, and look
 * at model(), controller() or mainMenu(), which are null before start and after stop. Files passed
 * to open are listed by a scan, so those tests call waitForScans before reading the items, while
 * addNow gives rows at once. The settings suite and the stores in the data folder outlive a tool
 * object, which is what the restart tests rely on and why they have to be cleared between tests.
 */
#include "Platform/Files/Paths.h"
#include "Relabo/RelaboTool.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Host/ToolStore.h"
#include "TestSupport/OwnTemporaryFolder.h"
#include "TestSupport/TooShortPictures.h"
#include "ModelFixture.h"

#include "Relabo/Views/MainView.h"
#include "Relabo/Window/AppDelegate.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>

using namespace Relabo;

namespace {

class RelaboToolTest : public RelaboTest::TempFolder {
protected:
    // A rule left in the suite would be loaded by the next started tool, as the restart test below
    // shows. A setting stored under a key that is not listed here would carry over to later tests.
    void TearDown() override
    {
        // The suite is shared by the whole run; each test starts from clean settings.
        for (const char* key : {"sortKey", "ascending", "foldersAsItems", "includeSubfolders", "rules"})
            RelaboTool::defaults()->removeObject(QLatin1String(key));
    }

    // The direct connection runs the connected handlers before invokeMethod returns, so a test can
    // check the result on its next line. ASSERT_NE leaves only this helper, not the test that
    // called it.
    static void becomeActive()
    {
        QGuiApplication* app = qGuiApp;
        ASSERT_NE(app, nullptr);
        // The platform tells the application its state; the tests play the platform.
        QMetaObject::invokeMethod(app, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    }
};

// files(2) gives /tmp/file0.txt and /tmp/file1.txt. Nothing here creates them, so they suit only
// the tests that look at the URLs or expect them to be ignored.
QList<QUrl> files(int count)
{
    QList<QUrl> result;
    for (int i = 0; i < count; ++i)
        result.append(QUrl::fromLocalFile(QStringLiteral("/tmp/file%1.txt").arg(i)));
    return result;
}

} // namespace

// The description is static, so no tool is built or started. A longer tagline must still pass
// taglineFitsTile as well as match the text.
TEST_F(RelaboToolTest, ItDescribesItself)
{
    const ToolKit::ToolInfo info = RelaboTool::info();
    EXPECT_EQ(info.id, QStringLiteral("relabo"));
    EXPECT_EQ(info.name, QStringLiteral("Batch Rename"));
    EXPECT_EQ(info.tagline, QStringLiteral("Rename many files at once, with a preview"));
    EXPECT_TRUE(info.taglineFitsTile());
    EXPECT_EQ(info.symbol, QStringLiteral("character.cursor.ibeam"));
    EXPECT_EQ(info.tint, 0x16A34Au);
    EXPECT_EQ(info.group, ToolKit::ToolGroup::files);
    EXPECT_EQ(info.kind, ToolKit::ToolKind::window);
    EXPECT_EQ(info.shortcut, std::nullopt);
    EXPECT_EQ(info.permission, std::nullopt);
    EXPECT_EQ(info.keywords, (QStringList{"rename", "files", "number"}));
    EXPECT_FALSE(info.menuBarByDefault);
}

// The number of dropped URLs decides: none or one offers no job, and from two up the same single
// job is offered, whether it is two files or fifty.
TEST_F(RelaboToolTest, TwoOrMoreFilesCanBeRenamed)
{
    const ToolKit::FileJob open(QStringLiteral("open"), QStringLiteral("Rename them"), QStringLiteral("pencil"), true,
                                std::nullopt, std::nullopt, false);
    // The fourth case pairs a file with a folder, which counts as one item like any other and is
    // not opened to count what is inside.
    const QList<std::pair<QList<QUrl>, QList<ToolKit::FileJob>>> cases{
        {{}, {}},
        {files(1), {}},
        {files(2), {open}},
        {{QUrl::fromLocalFile("/tmp/a.txt"), ToolKit::FileJobPlace::folderUrl("/tmp/folder")}, {open}},
        {files(50), {open}},
    };
    for (const auto& [dropped, jobs] : cases) {
        SCOPED_TRACE(dropped.size());
        EXPECT_EQ(RelaboTool::fileJobs(dropped), jobs);
    }
}

// The tool's one file job is for opening it with the files. Asking the type to run that job
// directly must therefore throw, with a message that can be shown to the user.
TEST_F(RelaboToolTest, TheCatcherCannotRunItsJobItself)
{
    const ToolKit::ToolType type = ToolKit::ToolType::of<RelaboTool>();
    EXPECT_TRUE(type.quickActions().isEmpty());
    EXPECT_EQ(type.fileJobs(files(2)).size(), 1);
    // FAIL ends the test if runFileJob returns normally. An exception of another type is not
    // caught here, and GoogleTest reports it as a failure.
    try {
        type.runFileJob(QStringLiteral("open"), files(2));
        FAIL() << "the job opens the tool instead";
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Batch Rename can't do that."));
    }
}

// The calls a host might make too early must have no effect: stop, both forms of open, and the
// application becoming active. None of them may create a model or a controller as a side effect.
TEST_F(RelaboToolTest, BeforeStartNothingHappens)
{
    RelaboTool tool;
    EXPECT_EQ(tool.model(), nullptr);
    tool.stop();
    tool.open();
    tool.open(files(2));
    becomeActive();
    EXPECT_EQ(tool.model(), nullptr);
    EXPECT_EQ(tool.mainMenu(), nullptr);
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_EQ(tool.controller(), nullptr);
    // topLevelWidgets covers the whole program, so windows of other owners are skipped, and a
    // hidden one of this tool does not count.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(ToolKit::ToolHost::owner(window) == QStringLiteral("relabo") && window->isVisible());
    EXPECT_TRUE(tool.statusLine().isEmpty());
    // With nothing running there is nothing to hold up a quit or a stop.
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_TRUE(tool.shouldStop());
}

// The files are passed as b, a web address, then a. The web address is dropped, and the list comes
// out in name order rather than in the order given.
TEST_F(RelaboToolTest, OpeningWithFilesListsTheLocalOnes)
{
    write("a.txt");
    write("b.txt");
    RelaboTool tool;
    tool.start(true);
    AppModel* model = tool.model();
    ASSERT_NE(model, nullptr);
    // The same pointer afterwards proves that the running model, with its list and rules, was not
    // replaced.
    tool.start(true);
    EXPECT_EQ(tool.model(), model) << "a second start changes nothing";

    tool.open({QUrl::fromLocalFile(path("b.txt")), QUrl("https://example.com/c.txt"),
               QUrl::fromLocalFile(path("a.txt"))});
    RelaboTest::ModelTest::waitForScans(*model);
    EXPECT_EQ(RelaboTest::ModelTest::names(*model), (QStringList{"a.txt", "b.txt"}));
}

// The number rule wants to rename a.txt to a-001.txt, and that name is taken on disk only after
// the preview was worked out. The clash has to show up once the application becomes active again.
TEST_F(RelaboToolTest, WhileStartedBecomingActiveRechecksTheFolders)
{
    write("a.txt");
    RelaboTool tool;
    tool.start(false);
    AppModel* model = tool.model();
    model->addNow({QUrl::fromLocalFile(path("a.txt"))});
    model->addRule(NumberRule{});
    write("a-001.txt");
    // The model has not looked at the folder since the file was written, so the count is still 0.
    // Without this check the 1 below would not prove that activation caused it.
    EXPECT_EQ(model->problemCount(), 0);
    becomeActive();
    EXPECT_EQ(model->problemCount(), 1);

    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
    becomeActive();  // nothing is watching any more
    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
}

// One tool object is started twice. Stopping must leave the sort settings and the rule in the
// suite, while the listed files are forgotten.
TEST_F(RelaboToolTest, SettingsLiveInTheToolsOwnSuiteAndComeBackAfterARestart)
{
    RelaboTool tool;
    tool.start(true);
    tool.model()->setSortKey(SortKey::modified);
    tool.model()->setAscending(false);
    tool.model()->addRule(CaseRule{});
    write("a.txt");
    tool.model()->addNow({QUrl::fromLocalFile(path("a.txt"))});
    tool.stop();

    // Reads the suite directly, without the tool, to pin the stored form: the sort key as a word,
    // the direction as a bool. The standard store must stay untouched, or the setting would leak
    // out of the tool's own suite.
    const auto suite = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.relabo"));
    EXPECT_EQ(suite->string("sortKey"), QStringLiteral("modified"));
    EXPECT_EQ(suite->object("ascending"), QVariant(false));
    EXPECT_FALSE(ToolKit::ToolStore::standard()->object("sortKey").isValid());

    tool.start(true);
    EXPECT_EQ(tool.model()->sortKey(), SortKey::modified);
    EXPECT_FALSE(tool.model()->ascending());
    EXPECT_EQ(tool.model()->rules().size(), 1);
    EXPECT_TRUE(tool.model()->items().isEmpty()) << "the list starts empty again";
    tool.stop();
}

// Uses the default folder for the presets and the undo record, then restarts to show that the undo
// record is read back from there.
TEST_F(RelaboToolTest, TheStoresLiveInTheDataFolder)
{
    EXPECT_EQ(AppModel::defaultFolder(), Platform::Paths::dataHome() + QStringLiteral("/Relabo"));
    RelaboTool tool;
    tool.start(true);
    tool.model()->addRule(CaseRule{});
    tool.model()->savePreset(QStringLiteral("Quiet"));
    write("Loud.txt");
    tool.model()->addNow({QUrl::fromLocalFile(path("Loud.txt"))});
    tool.model()->rename();
    tool.stop();
    EXPECT_TRUE(QFile::exists(AppModel::defaultFolder() + QStringLiteral("/presets.json")));
    EXPECT_TRUE(QFile::exists(AppModel::defaultFolder() + QStringLiteral("/last-rename.json")));

    tool.start(true);
    EXPECT_TRUE(tool.model()->lastBatch().has_value()) << "the undo waits across a restart";
    tool.model()->undoLastRename();
    EXPECT_TRUE(QFile::exists(path("Loud.txt")));
    tool.stop();
    // TearDown clears only settings, so the stores are removed here. A batch left behind would
    // turn up as lastBatch in the next model started on this folder.
    QDir(AppModel::defaultFolder()).removeRecursively();
}

// The self-test reports through its return value and through printed lines, and both must agree.
TEST_F(RelaboToolTest, TheSelfTestPassesAndSaysSo)
{
    // Has to exist before the self-test runs, because the last check searches it for folders left
    // behind.
    const TestSupport::OwnTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    // Everything printed is held back until GetCapturedStdout, which also ends the capture, so no
    // assertion may leave the test in between.
    testing::internal::CaptureStdout();
    const bool passed = RelaboTool::selfTest();
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(passed) << output.toStdString();
    const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.last(), QStringLiteral("All checks passed."));
    // The last line is the summary and is left out: of 8 lines, the first 7 must each begin with
    // PASS.
    for (const QString& line : lines.first(lines.size() - 1))
        EXPECT_TRUE(line.startsWith("PASS  ")) << line.toStdString();
    EXPECT_EQ(temporary.entries(QStringLiteral("Relabo-selftest-*")), QStringList())
        << "the self-test cleans up after itself";
}

// Starting creates the controller and its menu but no window; the window appears with the first
// open. Embedded views are separate widgets that share the tool's model.
TEST_F(RelaboToolTest, TheWindowAndItsMenuComeWithTheStartedTool)
{
    write("a.txt");
    write("b.txt");
    RelaboTool tool;
    tool.start(true);
    ASSERT_NE(tool.controller(), nullptr);
    EXPECT_TRUE(tool.controller()->watching());
    EXPECT_EQ(tool.controller()->window(), nullptr) << "starting shows nothing";
    EXPECT_EQ(tool.mainMenu(), tool.controller()->menu());

    tool.open({QUrl::fromLocalFile(path("a.txt")), QUrl::fromLocalFile(path("b.txt"))});
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ToolKit::ToolHost::owner(window), QStringLiteral("relabo"));
    RelaboTest::ModelTest::waitForScans(*tool.model());
    EXPECT_EQ(tool.model()->items().size(), 2);

    // Each embedding is a new view on the one running model.
    std::unique_ptr<QWidget> first(tool.makeEmbedded());
    // The caller owns each returned widget, hence the unique_ptr.
    std::unique_ptr<QWidget> second(tool.makeEmbedded());
    auto* one = qobject_cast<MainView*>(first.get());
    auto* two = qobject_cast<MainView*>(second.get());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->model(), tool.model());
    EXPECT_EQ(two->model(), tool.model());
    EXPECT_TRUE(one->embedded());

    // Both embedded views still exist at this point and are deleted only when the test ends, so
    // stop has to work while views on the model are alive.
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
    EXPECT_EQ(tool.mainMenu(), nullptr);
    tool.stop();
}

// Opened the way a user opens it, with the files dropped on "Rename them",
// in a fresh program: an empty photo used to end the whole program while
// the window's scan read its capture date.
TEST_F(RelaboToolTest, TheWindowOpensOnPhotosTooShortToBePictures)
{
    ASSERT_TRUE(TestSupport::writeTooShortPictures(root()));
    write("notes.txt");
    // The program under test answers with text, which is compared at the end. If it ends early,
    // the expected answer cannot come back.
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        RelaboTool tool;
        tool.start(true);
        QList<QUrl> dropped{QUrl::fromLocalFile(path("notes.txt"))};
        for (const TestSupport::ShortFile& file : TestSupport::tooShortPictures())
            dropped << QUrl::fromLocalFile(path(file.name));
        tool.open(dropped);
        // Trouble is returned as text because the ASSERT macros need a function that returns
        // nothing.
        const QWidget* window = tool.controller() ? tool.controller()->window() : nullptr;
        if (!window || !window->isVisible())
            return std::string("the window did not open");
        RelaboTest::ModelTest::waitForScans(*tool.model());
        QCoreApplication::processEvents();
        // A file that was given a capture date adds its name to the answer, so the comparison
        // below also fails if a date is read from a picture that is too short.
        std::string said = "listed " + std::to_string(tool.model()->items().size());
        for (const FileItem& entry : tool.model()->items())
            if (entry.captured)
                said += ", " + entry.name.toStdString() + " dated";
        tool.stop();
        return said;
    });
    // The extra one is notes.txt. With four short pictures the answer would be "listed 5".
    EXPECT_EQ(answer, "listed " + std::to_string(TestSupport::tooShortPictures().size() + 1));
}

// The preview is static and brings its own model, so it needs no started tool. Its rows must show
// real changes and no problems, although no file stands behind them.
TEST_F(RelaboToolTest, ThePreviewShowsASampleWithoutStarting)
{
    std::unique_ptr<QWidget> preview(RelaboTool::embeddedPreview());
    auto* view = qobject_cast<MainView*>(preview.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->embedded());
    ASSERT_NE(view->model(), nullptr);
    EXPECT_GE(view->model()->items().size(), 3);
    EXPECT_EQ(view->model()->rules().size(), 3);
    EXPECT_GE(view->model()->changeCount(), 3);
    EXPECT_EQ(view->model()->problemCount(), 0);
    for (const FileItem& item : view->model()->items())
        EXPECT_FALSE(QFileInfo::exists(item.path())) << "the sample is made up";
}
