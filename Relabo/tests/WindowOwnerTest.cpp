#include "Relabo/Views/MainView.h"
#include "Relabo/Views/RulesPanel.h"
#include "Relabo/Window/AppDelegate.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Host/ToolHost.h"
#include "ModelFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Relabo;

namespace {

class WindowOwnerTest : public RelaboTest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        owner = std::make_unique<AppDelegate>(makeModel(), defaults);
    }
    void TearDown() override { owner.reset(); }

    AppModel& model() const { return *owner->model(); }

    // Two files on disk, listed and scanned.
    void listTwoFiles()
    {
        write("a.txt");
        write("b.txt");
        model().addNow(urls({"a.txt", "b.txt"}));
    }

    void numberThem()
    {
        NumberRule number;
        number.placement = Placement::prefix;
        model().addRule(number);
    }

    static void becomeActive()
    {
        QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    }

    std::unique_ptr<AppDelegate> owner;
};

QStringList titles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

} // namespace

TEST_F(WindowOwnerTest, TheMenuIsBuiltOnceAndStartsWithTheHostsName)
{
    QMenuBar* menu = owner->menu();
    EXPECT_EQ(owner->menu(), menu);
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), ToolKit::ToolHost::shared().appName);
    EXPECT_EQ(top[1]->text(), QStringLiteral("File"));
    EXPECT_EQ(top[2]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(top[3]->text(), QStringLiteral("Window"));
    EXPECT_EQ(titles(top[1]->menu()), (QStringList{"Add Files…", "Clear List", "-", "Rename", "Undo Last Rename", "-",
                                                   "Close Window"}));
    EXPECT_EQ(titles(top[2]->menu()), (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(titles(top[3]->menu()), (QStringList{"Minimize", "Zoom", "-", "Batch Rename"}));

    const QList<std::pair<QString, QKeySequence>> keys{
        {"Add Files…", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Clear List", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"Rename", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Undo Last Rename", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"Close Window", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Minimize", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"Zoom", QKeySequence()},
        {"Batch Rename", QKeySequence(Qt::CTRL | Qt::Key_0)},
    };
    for (const auto& [title, key] : keys) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_NE(owner->menuItem(title), nullptr);
        EXPECT_EQ(owner->menuItem(title)->shortcut(), key);
    }
}

TEST_F(WindowOwnerTest, CommandsAreEnabledOnlyWhenTheyCanRun)
{
    QAction* clear = owner->menuItem(QStringLiteral("Clear List"));
    QAction* rename = owner->menuItem(QStringLiteral("Rename"));
    QAction* undo = owner->menuItem(QStringLiteral("Undo Last Rename"));
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(owner->menuItem(QStringLiteral("Add Files…"))->isEnabled());

    listTwoFiles();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_FALSE(rename->isEnabled()) << "no name changes yet";
    // One row changes but lands on the other's name: one problem disables it.
    ReplaceRule clash;
    clash.find = QStringLiteral("b");
    clash.with = QStringLiteral("a");
    model().addRule(clash);
    ASSERT_EQ(model().changeCount(), 1);
    ASSERT_GE(model().problemCount(), 1);
    EXPECT_FALSE(rename->isEnabled());
    model().removeRule(model().rules().last().id);
    numberThem();
    EXPECT_TRUE(rename->isEnabled());

    rename->trigger();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(clear->isEnabled()) << "the list is emptied by a rename";
    undo->trigger();
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(WindowOwnerTest, TheWindowIsBuiltOnceAtItsSizeAndAdopted)
{
    EXPECT_EQ(owner->window(), nullptr);
    owner->showWindow();
    QWidget* window = owner->window();
    ASSERT_NE(window, nullptr);
    owner->showWindow();
    EXPECT_EQ(owner->window(), window);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += ToolKit::ToolHost::owner(top) == QStringLiteral("relabo") && top->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Batch Rename"));
    EXPECT_EQ(ToolKit::ToolHost::owner(window), QStringLiteral("relabo"));
    QApplication::processEvents();
    EXPECT_EQ(owner->mainView()->size(), QSize(1080, 680));
    EXPECT_EQ(owner->mainView()->minimumSize(), QSize(900, 568));
    EXPECT_FALSE(owner->mainView()->embedded());
    EXPECT_EQ(owner->mainView()->topInset(), 16) << "no content lies under the title bar";

    // Closing only hides it; the next show brings the same window back.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(defaults->data(AppDelegate::windowKey()).has_value()) << "its place is kept";
    owner->showWindow();
    EXPECT_EQ(owner->window(), window);
    EXPECT_TRUE(window->isVisible());

    // After close() a new window is built, the menu bar surviving the old one.
    QMenuBar* menu = owner->menu();
    owner->close();
    EXPECT_EQ(owner->window(), nullptr);
    EXPECT_EQ(owner->menu(), menu);
    owner->showWindow();
    ASSERT_NE(owner->window(), nullptr);
    EXPECT_EQ(owner->menu()->parentWidget(), owner->window());
}

TEST_F(WindowOwnerTest, AddFilesShowsTheWindowBeforeThePanel)
{
    bool windowShownFirst = false;
    model().setOpenPanel([this, &windowShownFirst]() -> std::optional<QList<QUrl>> {
        windowShownFirst = owner->window() && owner->window()->isVisible();
        return std::nullopt;
    });
    owner->menuItem(QStringLiteral("Add Files…"))->trigger();
    EXPECT_TRUE(windowShownFirst);
}

TEST_F(WindowOwnerTest, OnlyFilesFromOutsideJoinTheEndOfTheList)
{
    listTwoFiles();
    model().setSortKey(SortKey::manual);
    write("z.txt");
    write("c.txt");
    owner->open({QUrl::fromLocalFile(path("z.txt")), QUrl(QStringLiteral("https://example.org/a.txt")),
                 QUrl::fromLocalFile(path("c.txt"))});
    waitForScans(model());
    EXPECT_EQ(names(model()), (QStringList{"a.txt", "b.txt", "z.txt", "c.txt"}));
    ASSERT_NE(owner->window(), nullptr);
    EXPECT_TRUE(owner->window()->isVisible());

    owner->open({QUrl(QStringLiteral("https://example.org/"))});
    waitForScans(model());
    EXPECT_EQ(model().items().size(), 4);
}

TEST_F(WindowOwnerTest, ActivationRechecksTheFoldersUntilClosed)
{
    listTwoFiles();
    numberThem();
    owner->watchActivation();
    owner->watchActivation();
    EXPECT_TRUE(owner->watching());
    // A file that takes a new name appears while another program is in front.
    write("001-a.txt");
    EXPECT_EQ(model().problemCount(), 0);
    becomeActive();
    EXPECT_EQ(model().problemCount(), 1);

    owner->close();
    EXPECT_FALSE(owner->watching());
    QFile::remove(path("001-a.txt"));
    becomeActive();
    EXPECT_EQ(model().problemCount(), 1) << "a closed owner no longer rechecks";
}

TEST_F(WindowOwnerTest, CtrlReturnRenamesExactlyOnce)
{
    listTwoFiles();
    numberThem();
    int renames = 0;
    QObject::connect(&model(), &AppModel::lastBatchChanged, [&renames, this] { renames += model().lastBatch() ? 1 : 0; });
    owner->showWindow();
    QWidget* window = owner->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The button and the key share one command: the key fires it once.
    EXPECT_EQ(owner->mainView()->rulesPanel()->renameAction(), owner->renameAction());
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(listing(), (QStringList{"001-a.txt", "002-b.txt", "store"}));
    // With nothing left to rename the key does nothing.
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(renames, 1);
}
