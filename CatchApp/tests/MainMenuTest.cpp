#include "CatchApp/Shell/MainMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using CatchApp::MainMenu;

namespace {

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
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    const QMenu* edit = bar->actions().at(1)->menu();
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
    EXPECT_FALSE(window.isVisible());
}

} // namespace
