#include "Kadrel/Export/Exporter.h"
#include "Kadrel/KadrelTool.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/FileChecks.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Views/ControlsPane.h"
#include "Kadrel/Window/AppDelegate.h"
#include "Kadrel/Window/MainWindow.h"
#include "Kadrel/tests/TestShots.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

// Each test starts from a suite without stored settings or window place.
class WindowTest : public ::testing::Test {
protected:
    std::unique_ptr<AppDelegate> made = [] {
        const auto suite = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel"));
        suite->removeObject(QStringLiteral("settings"));
        suite->removeObject(QStringLiteral("Kadrel.MainWindow"));
        return std::make_unique<AppDelegate>();
    }();
    AppDelegate& delegate = *made;

    MainWindow* window() const { return qobject_cast<MainWindow*>(delegate.window()); }
    void load() { delegate.model()->loadNow(shotOf(filled(300, 200, Qt::darkBlue), 2)); }
};

} // namespace

TEST_F(WindowTest, FirstShowAndShowingAgain)
{
    EXPECT_EQ(delegate.window(), nullptr);
    delegate.showMainWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle(), u"Screenshot Frames");
    EXPECT_EQ(window()->content()->size(), QSize(1100, 720));
    const int bar = window()->height() - window()->content()->height();
    EXPECT_EQ(window()->minimumSize(), QSize(820, 600 + bar));
    EXPECT_EQ(ToolKit::ToolHost::owner(window()), QStringLiteral("kadrel"));

    load();
    FrameSettings settings;
    settings.padding = 0.2;
    delegate.model()->setSettings(settings);
    QWidget* first = window();
    window()->close();
    EXPECT_FALSE(first->isVisible());
    delegate.showMainWindow();
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(delegate.model()->shot().has_value());
    EXPECT_EQ(delegate.model()->settings().padding, 0.2);
    window()->move(37, 41);
    const QPoint placed = window()->pos();

    delegate.closeWindow();
    EXPECT_EQ(delegate.window(), nullptr);
    delegate.showMainWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window(), first);
    EXPECT_EQ(window()->pos(), placed);
}

// At the least size the settings run past the pane's foot: the foot fades
// while more of them lie below, and no longer once scrolled to the end.
TEST_F(WindowTest, AtTheLeastSizeTheSettingsFadeWhereMoreLieBelow)
{
    delegate.showMainWindow();
    ASSERT_NE(window(), nullptr);
    load();
    window()->resize(window()->minimumSize());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* pane = window()->findChild<ControlsPane*>();
    ASSERT_NE(pane, nullptr);
    QWidget* row = pane->borderColourRow();
    auto* area = pane->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto shownWhole = [&] {
        const QRect at(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
        return area->viewport()->rect().contains(at);
    };
    ASSERT_FALSE(shownWhole()) << "the border colour row lies below the pane's foot";
    const ToolKit::FrostScrollFade* fade = ToolKit::FrostScrollFade::of(area);
    ASSERT_NE(fade, nullptr) << "a cut pane says that it goes on";
    EXPECT_TRUE(fade->moreAfter());
    EXPECT_FALSE(fade->moreBefore());

    QScrollBar* bar = area->verticalScrollBar();
    for (int turn = 0; turn < 20 && bar->value() < bar->maximum(); ++turn) {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &wheel);
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(shownWhole());
    EXPECT_FALSE(fade->moreAfter());
    EXPECT_TRUE(fade->moreBefore());
}

TEST_F(WindowTest, EachBackgroundsWordsLeaveNoWordAloneOnTheirLastLine)
{
    delegate.showMainWindow();
    ASSERT_NE(window(), nullptr);
    load();
    auto* pane = window()->findChild<ControlsPane*>();
    ASSERT_NE(pane, nullptr);
    ToolKit::FrostSegmented* kinds = pane->kinds();
    // Blur and None explain themselves in a sentence that wraps.
    const struct {
        int segment;
        const char* starts;
    } table[] = {
        {2, "A soft, out-of-focus copy"},
        {3, "No background."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.starts);
        QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRects(kinds->width())[row.segment].center().toPoint());
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto labels = pane->kindPages()->currentWidget()->findChildren<ToolKit::FrostLabel*>();
        ASSERT_EQ(labels.size(), 1);
        ToolKit::FrostLabel* words = labels.first();
        ASSERT_TRUE(words->text().startsWith(QString::fromUtf8(row.starts)));
        const QStringList lines = words->shownLines();
        // Every word shown (a line may end after a hyphen).
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(words->text()).remove(u' '));
        EXPECT_TRUE(lines.size() == 1 || lines.last().contains(u' ')) << lines.join(u'|').toStdString();
    }
}

TEST_F(WindowTest, MenusInOrderWithTheirKeys)
{
    QMenuBar* bar = delegate.menu();
    EXPECT_EQ(delegate.menu(), bar) << "made once";
    const auto top = bar->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), ToolKit::ToolHost::shared().appName);
    EXPECT_EQ(top[1]->text(), u"File");
    EXPECT_EQ(top[2]->text(), u"Edit");
    EXPECT_EQ(top[3]->text(), u"Window");
    struct Item {
        int menu;
        const char* title;
        const char* keys;
    };
    const Item items[] = {{1, "Open…", "Ctrl+O"},          {1, "", ""},
                          {1, "Save Image…", "Ctrl+S"},    {1, "", ""},
                          {1, "Close Window", "Ctrl+W"},   {2, "Copy Image", "Ctrl+C"},
                          {2, "Paste Screenshot", "Ctrl+V"}, {2, "", ""},
                          {2, "Reset All Settings", ""},   {3, "Minimize", "Ctrl+M"},
                          {3, "Zoom", ""},                 {3, "", ""},
                          {3, "Screenshot Frames", "Ctrl+0"}};
    QList<QList<QAction*>> menus = {{}, top[1]->menu()->actions(), top[2]->menu()->actions(), top[3]->menu()->actions()};
    QList<int> at = {0, 0, 0, 0};
    for (const Item& item : items) {
        SCOPED_TRACE(item.title);
        ASSERT_LT(at[item.menu], menus[item.menu].size());
        QAction* action = menus[item.menu][at[item.menu]++];
        EXPECT_EQ(action->isSeparator(), QByteArray(item.title).isEmpty());
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.title));
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(item.keys));
    }
    for (int m = 1; m < 4; ++m)
        EXPECT_EQ(at[m], menus[m].size());
}

TEST_F(WindowTest, ItemsFollowTheScreenshotAndTheEditedField)
{
    delegate.menu();
    QAction* save = delegate.action(QStringLiteral("Save Image…"));
    QAction* copy = delegate.action(QStringLiteral("Copy Image"));
    QAction* reset = delegate.action(QStringLiteral("Reset All Settings"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(reset->isEnabled());

    delegate.showMainWindow();
    QLineEdit field(window());
    field.setText(QStringLiteral("some words"));
    field.show();
    field.setFocus();
    QApplication::setActiveWindow(window());
    field.selectAll();
    if (QApplication::focusWidget() != &field)
        GTEST_SKIP() << "this platform gives no keyboard focus";
    delegate.validate();
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"some words");
    EXPECT_FALSE(delegate.model()->notice().has_value());
    field.clearFocus();
    field.hide();

    load();
    delegate.validate();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
}

TEST_F(WindowTest, PasteWithNothingShowsTheWindowAndSaysSo)
{
    delegate.menu();
    delegate.action(QStringLiteral("Paste Screenshot"))->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(delegate.model()->notice(), u"There's no image on the clipboard.");
}

TEST_F(WindowTest, ResetWithDefaultsChangesNothing)
{
    delegate.menu();
    int changes = 0;
    QObject::connect(delegate.model(), &AppModel::settingsChanged, [&] { ++changes; });
    delegate.action(QStringLiteral("Reset All Settings"))->trigger();
    EXPECT_EQ(changes, 0);
    FrameSettings settings;
    settings.chrome = true;
    delegate.model()->setSettings(settings);
    delegate.action(QStringLiteral("Reset All Settings"))->trigger();
    EXPECT_EQ(delegate.model()->settings(), FrameSettings());
    EXPECT_EQ(changes, 2);
}

TEST(KadrelToolTest, JobsLifecycleAndEmbedding)
{
    const auto url = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    const auto jobs = KadrelTool::fileJobs({url("/tmp/a.png")});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().title, u"Put it in a frame");
    for (const QList<QUrl>& files : {QList<QUrl>{url("/tmp/a.png"), url("/tmp/b.png")}, QList<QUrl>{url("/tmp/a.pdf")},
                                     QList<QUrl>{url("/tmp/folder/")}, QList<QUrl>{}})
        EXPECT_TRUE(KadrelTool::fileJobs(files).isEmpty());

    const auto type = ToolKit::ToolType::of<KadrelTool>();
    try {
        type.runFileJob(QStringLiteral("open"), {url("/tmp/a.png")});
        ADD_FAILURE() << "the job ran";
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), u"Screenshot Frames can't do that.");
    }

    KadrelTool tool;
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_EQ(tool.mainMenu(), nullptr);
    tool.start(true);
    AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->window(), nullptr) << "starting opens no window";
    tool.start(true);
    EXPECT_EQ(tool.controller(), controller);
    std::unique_ptr<QWidget> embedded(tool.makeEmbedded());
    ASSERT_NE(embedded, nullptr);
    auto* pane = qobject_cast<ToolKit::EmbeddedPane*>(embedded.get());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(qobject_cast<ContentView*>(pane->content())->embedded());
    EXPECT_EQ(pane->sizeThatFits({950, 700}), QSizeF(950, 700));
    EXPECT_EQ(pane->sizeThatFits({1700, 1100}), QSizeF(1700, 1100));
    EXPECT_EQ(pane->sizeThatFits({10, 10}), QSizeF(640, 460));
    embedded.reset();
    tool.stop();
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_EQ(tool.controller(), nullptr);
}

TEST(KadrelToolTest, OpeningFilesLoadsTheFirstAndShowsTheWindow)
{
    QTemporaryDir dir;
    QList<QUrl> files;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("shot%1.png").arg(i));
        ASSERT_TRUE(filled(100 + 10 * i, 50, Qt::red).save(path));
        files << QUrl::fromLocalFile(path);
    }
    KadrelTool tool;
    tool.open(files);
    EXPECT_EQ(tool.controller(), nullptr);
    tool.start(false);
    tool.open(files);
    ASSERT_TRUE(tool.controller()->model()->shot().has_value());
    EXPECT_EQ(tool.controller()->model()->shot()->image.width(), 100);
    EXPECT_EQ(tool.controller()->model()->shot()->name, QStringLiteral("shot0"));
    EXPECT_TRUE(tool.controller()->window()->isVisible());

    tool.controller()->window()->hide();
    tool.open({QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))});
    EXPECT_TRUE(tool.controller()->window()->isVisible()) << "shown even when loading failed";
    EXPECT_EQ(tool.controller()->model()->notice(), u"Kadrel can't read “missing.png” as an image.");
    tool.stop();
}

TEST(KadrelToolTest, EmbeddingCheckOfTheFramer)
{
    testing::internal::CaptureStdout();
    const bool passed = ToolKit::checkEmbedding([] { return KadrelTool().makeEmbedded(); },
                                                [] { return KadrelTool::embeddedPreview(); }, KadrelTool::info().kind);
    QStringList lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(passed) << lines.join(u'\n').toStdString();
    ASSERT_EQ(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("PASS  app window: "))) << line.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS  app window: it fills the usual 950 × 700 pane")));

    testing::internal::CaptureStdout();
    const bool missing = ToolKit::checkEmbedding([] { return KadrelTool().makeEmbedded(); },
                                                 [] { return static_cast<QWidget*>(nullptr); }, KadrelTool::info().kind);
    lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(missing);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"PASS  app window: a tool that was never started has nothing to show there, and doesn't start");
    EXPECT_EQ(lines[1], u"FAIL  app window: the sample-data interface is made  [nil]");
}

TEST(KadrelToolTest, AfterStoppingTheNextWindowIsNewWhereTheLastOneWas)
{
    const auto suite = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel"));
    suite->removeObject(QStringLiteral("Kadrel.MainWindow"));
    QPoint placed;
    QWidget* first = nullptr;
    {
        KadrelTool tool;
        tool.start(true);
        tool.open();
        first = tool.controller()->window();
        ASSERT_NE(first, nullptr);
        first->move(53, 61);
        placed = first->pos();
        tool.stop();
    }
    KadrelTool again;
    again.start(true);
    again.open();
    QWidget* second = again.controller()->window();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pos(), placed);
    EXPECT_EQ(second->size(), QSize(1100, second->height()));
    again.stop();
}

TEST(KadrelToolTest, StartAndStopClearTheToolsDragFolderAndTheSelfTestKeepsOutOfTheProgramsOwn)
{
    // The program's private folder is one of the test's own.
    struct OwnRuntime {
        QTemporaryDir dir;
        QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        OwnRuntime() { qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8()); }
        ~OwnRuntime() { qputenv("XDG_RUNTIME_DIR", saved); }
        QString path() const { return dir.path(); }
    } runtime;
    const QImage picture = KadrelTest::filled(40, 30, Qt::darkCyan);

    // A framer's start and stop each clear its drag folder.
    QTemporaryDir own;
    const QString folder = own.filePath(QStringLiteral("drags"));
    {
        KadrelTool tool(folder);
        ASSERT_TRUE(Exporter::dragFile(picture, QStringLiteral("before start"), 1, folder));
        tool.start(false);
        EXPECT_FALSE(QFileInfo::exists(folder));
        ASSERT_TRUE(Exporter::dragFile(picture, QStringLiteral("while running"), 1, folder));
        tool.start(false);
        EXPECT_TRUE(QFileInfo::exists(folder)) << "starting again clears nothing";
        tool.stop();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }

    // A file a running framer handed to the file manager outlives the
    // self-test's tools being started and stopped, and its drag check.
    const auto handed = Exporter::dragFile(picture, QStringLiteral("Shot framed"), 1);
    ASSERT_TRUE(handed);
    ASSERT_TRUE(handed->toLocalFile().startsWith(runtime.path()));
    const QStringList before = QDir(Exporter::dragFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(before.size(), 1);
    testing::internal::CaptureStdout();
    ToolKit::SelfTestLog log;
    KadrelTool::toolChecks(log);
    CheckLog checks;
    QTemporaryDir run;
    FileChecks::clipboardAndDrag(checks, Shot::fromImage(KadrelTest::filled(200, 120, Qt::darkCyan), QStringLiteral("test"), 2),
                                 run.path());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.allPassed()) << out;
    EXPECT_NE(out.find("PASS  dragging out writes a full-size PNG file"), std::string::npos) << out;
    EXPECT_TRUE(QFileInfo::exists(handed->toLocalFile())) << out;
    EXPECT_EQ(QDir(Exporter::dragFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    Exporter::clearDragFolder();
}
