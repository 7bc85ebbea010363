/*
 * Builds the application's menus without popping them up, triggers their actions directly and
 * reads back what changed. One test follows the commands to the focused field, the callbacks and
 * the window; the other renders menus and a button and compares the drawn text with the names put
 * in. Window menus are sent aboutToShow by hand before they are read, as no real opening does it
 * here.
 */
#include "CatchApp/Shell/MainMenu.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Catch/Side/CatchModel.h"
#include "Catch/Side/CatchStage.h"
#include "Platform/Time/ManualClock.h"
#include "TestSupport/ShownMenu.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Window/WindowShell.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using CatchApp::MainMenu;

namespace {

// Looks through the menu's own actions, not its submenus, for an exact match of the text, any "&"
// included. The result is null when nothing matches, and the callers use it at once, so the texts
// they pass must be the menu's own.
QAction* find(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The Edit menu's commands reach the text field that has the keyboard focus.
TEST(MainMenu, EditCommandsGoToTheFocusedField)
{
    int settings = 0;
    int quits = 0;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit("hello");
    layout->addWidget(field);
    QMenuBar* bar = MainMenu::mainMenu(&window, {[&] { ++settings; }, [&] { ++quits; }});
    layout->setMenuBar(bar);
    window.show();
    // Qt gives the keyboard focus only within the active window, so the window is activated before
    // the field asks for focus. The assertion stops the test early if that did not work, as the
    // commands below would have no field to reach.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Menus are taken by position in the bar: 0 holds Settings and Quit, 1 the editing commands, 2
    // the window commands.
    const QMenu* edit = bar->actions().at(1)->menu();
    // Each step builds on the one before: Cut removes only what Select All marked, and Undo has
    // only that cut to bring back.
    find(edit, "Select All")->trigger();
    EXPECT_EQ(field->selectedText(), "hello");
    find(edit, "Cut")->trigger();
    EXPECT_EQ(field->text(), "");
    find(edit, "Undo")->trigger();
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(find(edit, "Redo")->shortcut(), QKeySequence(QKeySequence::Redo));

    const QMenu* app = bar->actions().at(0)->menu();
    EXPECT_EQ(find(app, "Settings…")->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(find(app, "Quit Kesp")->shortcut(), QKeySequence("Ctrl+Q"));
    find(app, "Settings…")->trigger();
    find(app, "Quit Kesp")->trigger();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);

    QMenu* windows = bar->actions().at(2)->menu();
    emit windows->aboutToShow();
    find(windows, "Close")->trigger();
    // Close hides the window; the object itself lives on the stack until the test ends, so it can
    // still be asked.
    EXPECT_FALSE(window.isVisible());
}

// A user's words on a menu item show as written: an "&" in a file name, a
// window's title or an application's name is not taken for the mark of a
// shortcut key. Each menu is read from what it draws.
TEST(MainMenu, NamesWithAnAmpersandShowAsWritten)
{
    const QString file = QStringLiteral("Tom & Jerry.png");
    // In a Qt menu text "&D" marks a shortcut key and "&&" draws one "&", so this name passed on
    // raw would show as "RD Notes & Sketches". It catches both ways of losing a character.
    const QString app = QStringLiteral("R&D Notes && Sketches");
    QWidget window;
    // The window counts as visible to Qt without appearing on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setWindowTitle(file);
    window.show();
    QMenuBar bar;
    Catch::CatchModel side;
    side.setStartedIn(Catch::CatchModel::StartedIn{QStringLiteral("org.example.Notes"), app});
    Platform::ManualClock clock;
    Catch::NotchModel notch;
    notch.setStartedIn(app);
    Catch::NotchMotion motion(Catch::NotchSpot{QSizeF(190, 32), true}, clock, false);
    Catch::NotchStage island(notch, motion);

    struct Case {
        const char* where;
        // Called in the loop below, so each menu is made only when its case comes up; the lambdas
        // borrow the locals above, which outlive the list.
        std::function<QMenu*()> menu;
        QString item;
    };
    const QList<Case> cases{
        {"the application's Window menu, listing the open windows",
         [&] {
             QMenuBar* made = MainMenu::mainMenu(&window, {});
             QMenu* windows = made->actions().at(2)->menu();
             emit windows->aboutToShow();
             return windows;
         },
         file},
        {"a tool's Window menu",
         [&] {
             return ToolKit::WindowShell::addWindowMenu(&bar, &bar, [&] { return &window; }, file, QKeySequence(),
                                                        [] {});
         },
         file},
        {"the side panel's face menu", [&] { return Catch::CatchStage::faceMenu(side, &window); },
         QStringLiteral("Not while I'm in ") + app},
        {"the island's menu", [&] { return island.makeMenu(&window); },
         QStringLiteral("Not while I'm in ") + app},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QMenu* menu = c.menu();
        ASSERT_NE(menu, nullptr);
        const QStringList shown = TestSupport::shownMenu(*menu);
        EXPECT_TRUE(shown.contains(c.item)) << shown.join(QStringLiteral(" | ")).toStdString();
    }

    // The buttons draw their own titles, the "&" as written.
    ToolKit::FrostButton button(file, ToolKit::FrostButtonStyle::frost());
    // No layout sizes a button that stands alone, so it takes its preferred size before it is
    // drawn.
    button.resize(button.sizeHint());
    ToolKit::DrawnText drawn(button);
    drawn.render(button);
    QString title;
    // The title may be drawn in several pieces, so they are joined before comparing.
    for (const ToolKit::DrawnText::Piece& piece : drawn.texts(button))
        title += piece.text;
    EXPECT_EQ(title, file);
}

} // namespace
