// The window shell the tools' controllers share: the menu bar's order and
// items, the window made once, sized for its content under the menu bar,
// put back where it was, closed for good keeping the menu bar, and the
// questions that the tool may outlive.
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "ToolKit/Window/WindowShell.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace ToolKit;

namespace {

// A tool's controller as the tools write theirs: one menu of its own and a
// plain window holding the menu bar above its content.
class Shell : public WindowShell {
public:
    // The lambda holds its own share of the settings, so the store lives as long as the lambda
    // does, and the test can look through its own share at what was saved.
    explicit Shell(std::shared_ptr<MemoryDefaults> settings)
        : WindowShell({QStringLiteral("sample"), QStringLiteral("Sample Tool"), QSize(640, 400), QSize(500, 300),
                       QKeySequence(Qt::CTRL | Qt::Key_0), [settings] { return settings; },
                       QStringLiteral("Sample.MainWindow")},
                      nullptr)
    {
    }
    // Closed here rather than left to the base class: once this destructor has ended, a virtual
    // call no longer reaches the overrides below.
    ~Shell() override { closeShell(); }

    using WindowShell::ask;
    using WindowShell::closeWindow;
    using WindowShell::shellWindow;
    using WindowShell::showWindow;
    // Raised by the Open… item, so a test can tell that the item's handler ran; the next one
    // counts calls of makeWindow and so tells a reused window from a new one.
    int opened = 0;
    int made = 0;

protected:
    void fillMenu(QMenuBar* bar) override
    {
        QMenu* file = bar->addMenu(QStringLiteral("File"));
        file->addAction(QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { ++opened; });
        // Qt shows what follows the tab in the shortcut column without making a shortcut of it.
        // The text is then no longer the bare title, so the data carries "Play" for action() to
        // find.
        QAction* shown = file->addAction(QStringLiteral("Play\tSpace"));
        shown->setData(QStringLiteral("Play"));
        file->addSeparator();
        addCloseWindow(file);
    }
    QWidget* makeWindow() override
    {
        ++made;
        return windowAround(new QWidget);
    }
};

// A controller whose window is a text field and a button, with the shared Edit menu.
class EditingShell : public WindowShell {
public:
    // Gives no least size, no keys, a null settings function and an empty name for the window's
    // place; the tests with this shell check none of these.
    EditingShell()
        : WindowShell({QStringLiteral("notes"), QStringLiteral("Notes"), QSize(400, 200), QSize(), QKeySequence(),
                       nullptr, QString()},
                      nullptr)
    {
    }
    ~EditingShell() override { closeShell(); }

    using WindowShell::showWindow;
    // Null until makeWindow has run, and null again once the widget is deleted, so a test can
    // check it before use.
    QPointer<QLineEdit> field;
    QPointer<QPushButton> button;

protected:
    void fillMenu(QMenuBar* bar) override { addEditMenu(bar); }
    QWidget* makeWindow() override
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        field = new QLineEdit(QStringLiteral("hello"));
        button = new QPushButton(QStringLiteral("Go"));
        // The layout was made on content, so adding the widgets makes content their parent, and
        // they are deleted along with it.
        column->addWidget(field);
        column->addWidget(button);
        return windowAround(content);
    }
};

// Writes a separator as "-", so that comparing the lists also checks where the separators stand.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList all;
    for (QAction* action : actions)
        all << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return all;
}

// GoogleTest makes a new fixture for each test, so a window's place saved by one test is not found
// by the next.
class WindowShellTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryDefaults> settings = std::make_shared<MemoryDefaults>();
};

} // namespace

TEST_F(WindowShellTest, TheMenuBarHasTheApplicationsMenuTheToolsAndWindowOnce)
{
    // The builder belongs to the shared host, and must be set before the first menu() call, which
    // builds the bar.
    ToolHost::shared().appMenuBuilder = [] {
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("About"));
        return menu;
    };
    Shell shell(settings);
    QMenuBar* bar = shell.menu();
    EXPECT_EQ(shell.menu(), bar) << "built once";
    // Cleared so that shells made by later tests do not get this About menu. The check above is an
    // EXPECT, which goes on after a failure; an ASSERT would return before this line.
    ToolHost::shared().appMenuBuilder = nullptr;
    const QList<QAction*> top = bar->actions();
    // Stops the test here on a wrong count, as the lines below index the list up to 2.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), ToolHost::shared().appName);
    EXPECT_EQ(titles(top[0]->menu()->actions()), QStringList{QStringLiteral("About")});
    EXPECT_EQ(titles(top[1]->menu()->actions()),
              (QStringList{"Open…", "Play\tSpace", "-", "Close Window"}));
    EXPECT_EQ(titles(top[2]->menu()->actions()), (QStringList{"Minimize", "Zoom", "-", "Sample Tool"}));
    const struct {
        const char* title;
        QKeySequence keys;
    } keys[] = {{"Close Window", QKeySequence(Qt::CTRL | Qt::Key_W)},
                {"Minimize", QKeySequence(Qt::CTRL | Qt::Key_M)},
                {"Zoom", QKeySequence()},
                {"Sample Tool", QKeySequence(Qt::CTRL | Qt::Key_0)}};
    for (const auto& each : keys) {
        SCOPED_TRACE(each.title);
        ASSERT_NE(shell.action(QString::fromUtf8(each.title)), nullptr);
        EXPECT_EQ(shell.action(QString::fromUtf8(each.title))->shortcut(), each.keys);
    }
    EXPECT_EQ(shell.action(QStringLiteral("Play")), top[1]->menu()->actions()[1]) << "found by the title in its data";
    EXPECT_EQ(shell.action(QStringLiteral("Nothing")), nullptr);
    shell.action(QStringLiteral("Open…"))->trigger();
    EXPECT_EQ(shell.opened, 1);
}

// The Edit menu's commands, with their keys, reach the field that has the keyboard focus.
TEST_F(WindowShellTest, TheEditMenusCommandsGoToTheFocusedField)
{
    EditingShell shell;
    const QList<QAction*> top = shell.menu()->actions();
    ASSERT_EQ(top.size(), 3);
    // The tool's own menu stands between the application's menu and the Window menu, as File does
    // for Shell.
    EXPECT_EQ(top[1]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(titles(top[1]->menu()->actions()),
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    const struct {
        const char* title;
        QKeySequence keys;
    } keys[] = {{"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)}, {"Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},  {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
                {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V)}, {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)}};
    for (const auto& each : keys) {
        SCOPED_TRACE(each.title);
        ASSERT_NE(shell.action(QString::fromUtf8(each.title)), nullptr);
        EXPECT_EQ(shell.action(QString::fromUtf8(each.title))->shortcut(), each.keys);
    }

    shell.showWindow();
    ASSERT_NE(shell.field, nullptr);
    // A widget has the application's focus only while its window is active; without this, setFocus
    // would merely note the field for later and focusWidget() would not give it.
    QApplication::setActiveWindow(shell.field->window());
    shell.field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), shell.field.data());
    // Each step builds on the one before: Select All marks "hello", Cut then empties the field,
    // Undo brings the word back and Redo takes it away again.
    shell.action(QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(shell.field->selectedText(), QStringLiteral("hello"));
    shell.action(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(shell.field->text(), QString());
    shell.action(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(shell.field->text(), QStringLiteral("hello"));
    shell.action(QStringLiteral("Redo"))->trigger();
    EXPECT_EQ(shell.field->text(), QString());
}

// With the focus on a widget that has no such command (a button), the Edit
// menu's commands are off, and neither they nor their keys reach the button;
// back on the field they are on again.
TEST_F(WindowShellTest, TheEditMenusCommandsAreOffWhileTheFocusedWidgetCannotTakeThem)
{
    EditingShell shell;
    shell.menu();
    shell.showWindow();
    QWidget* window = shell.field->window();
    QApplication::setActiveWindow(window);
    // Shortcuts are matched against the active window, so the keys sent below would prove nothing
    // before it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QStringList commands{"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"};

    // Static because a message handler is a plain function pointer, and a lambda that captures
    // cannot become one. It is cleared since a static keeps its content when the test is repeated
    // in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // All but debug messages are kept, so a warning raised while a command is tried on the
            // button fails the test.
            if (type != QtDebugMsg)
                warnings.append(text);
        });
    shell.button->setFocus();
    // Lets waiting events be handled first, so that the commands are judged after any update the
    // focus change has queued.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), shell.button.data());
    for (const QString& title : commands) {
        SCOPED_TRACE(title.toStdString());
        QAction* command = shell.action(title);
        ASSERT_NE(command, nullptr);
        EXPECT_FALSE(command->isEnabled());
        // Both ways to a command are tried, the item itself and then its keys sent to the window.
        command->trigger();
        QTest::keySequence(window, command->shortcut());
    }
    // Put back before the field's part, whose messages are not judged.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    // Unlike Tab, a click focuses a line edit without selecting its text, so the selection checked
    // below comes from the Select All keys.
    QTest::mouseClick(shell.field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), shell.field.data());
    for (const QString& title : commands) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(shell.action(title)->isEnabled());
    }
    QTest::keySequence(window, shell.action(QStringLiteral("Select All"))->shortcut());
    EXPECT_EQ(shell.field->selectedText(), QStringLiteral("hello"));
    shell.action(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(shell.field->text(), QString());
    shell.action(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(shell.field->text(), QStringLiteral("hello"));
}

TEST_F(WindowShellTest, TheWindowsItemMakesTheWindowOnceSizedUnderTheMenuBar)
{
    Shell shell(settings);
    // Making the controller makes no window yet; the item in the Window menu does, below.
    EXPECT_EQ(shell.shellWindow(), nullptr);
    shell.menu();
    shell.action(QStringLiteral("Sample Tool"))->trigger();
    QWidget* window = shell.shellWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample Tool"));
    EXPECT_EQ(shell.menu()->parentWidget(), window) << "the menu bar sits in the window";
    EXPECT_EQ(ToolHost::owner(window), QStringLiteral("sample"));
    const int bar = shell.menu()->sizeHint().height();
    // The sizes given to the shell are the content's, so the bar's height is added to both: with a
    // bar 22 high the window is 640 x 422 and its least size 500 x 322. The width stays as given.
    EXPECT_EQ(window->size(), QSize(640, 400 + bar));
    EXPECT_EQ(window->minimumSize(), QSize(500, 300 + bar));
    // showWindow answers true when it had to make the window and false when there was one already.
    EXPECT_FALSE(shell.showWindow()) << "the same window again";
    EXPECT_EQ(shell.made, 1);
}

TEST_F(WindowShellTest, ClosedForGoodTheWindowComesBackWhereItWasWithTheSameMenuBar)
{
    Shell shell(settings);
    ASSERT_TRUE(shell.showWindow());
    QMenuBar* bar = shell.menu();
    shell.shellWindow()->move(37, 41);
    // Read back rather than taken as (37, 41), so the test holds even if the window system puts
    // the window slightly elsewhere.
    const QPoint placed = shell.shellWindow()->pos();
    shell.closeWindow();
    EXPECT_EQ(shell.shellWindow(), nullptr);
    EXPECT_TRUE(settings->values.contains(QStringLiteral("Sample.MainWindow"))) << "its place is kept";
    // The bar sits in the window as its child, and Qt deletes children with their parent, so it
    // has to leave the window before that is deleted.
    EXPECT_EQ(shell.menu(), bar) << "the menu bar outlives the window";
    ASSERT_TRUE(shell.showWindow());
    EXPECT_EQ(shell.made, 2);
    EXPECT_EQ(shell.shellWindow()->pos(), placed);
}

TEST_F(WindowShellTest, MinimizeZoomAndCloseWindowActOnTheWindow)
{
    Shell shell(settings);
    shell.showWindow();
    QWidget* window = shell.shellWindow();
    // Zoom works as a switch: the first trigger maximizes the window, the second puts it back.
    shell.action(QStringLiteral("Zoom"))->trigger();
    EXPECT_TRUE(window->isMaximized());
    shell.action(QStringLiteral("Zoom"))->trigger();
    EXPECT_FALSE(window->isMaximized());
    shell.action(QStringLiteral("Minimize"))->trigger();
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    // Unlike closeWindow() in the test above, which leaves shellWindow() null, this item keeps the
    // same window for the next show.
    shell.action(QStringLiteral("Close Window"))->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shell.shellWindow(), window) << "closing only hides it";
}

TEST_F(WindowShellTest, AQuestionAnswersOnlyWhileTheControllerIsStillThere)
{
    // Held by a unique_ptr so that the test can destroy the controller in the middle of a
    // question.
    auto shell = std::make_unique<Shell>(settings);
    EXPECT_FALSE(shell->isAsking());
    // ask runs the question and wraps its answer in an optional; isAsking() is true just while the
    // question runs.
    const auto kept = shell->ask([&] {
        EXPECT_TRUE(shell->isAsking());
        return 7;
    });
    EXPECT_EQ(kept, std::optional<int>(7));
    EXPECT_FALSE(shell->isAsking());

    // The question empties shell while ask is still running on the object, so the call goes
    // through a plain pointer. After the call that pointer dangles and must not be used.
    Shell* asking = shell.get();
    const auto lost = asking->ask([&] {
        shell.reset();  // the tool turned off while the question waits
        return 7;
    });
    // The question did return 7, but its controller was gone by then, so the answer is dropped and
    // the caller gets nothing to act on.
    EXPECT_EQ(lost, std::nullopt);
}
