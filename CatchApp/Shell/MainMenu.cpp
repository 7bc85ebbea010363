#include "CatchApp/Shell/MainMenu.h"

#include "Platform/App/Bundle.h"
#include "ToolKit/Window/EditMenu.h"
#include "ToolKit/Window/MenuText.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

namespace CatchApp {
namespace {

void addEdit(QMenu* menu, const QString& title, QKeySequence::StandardKey key, const char* member)
{
    QAction* action = menu->addAction(title, menu, [member] { ToolKit::EditMenu::sendToFocus(member); });
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
}

void fillWindows(QMenu* menu, QWidget* window)
{
    menu->clear();
    QPointer<QWidget> own(window);
    QAction* close = menu->addAction(QStringLiteral("Close"), menu, [own] { if (own) own->close(); });
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    QAction* minimise = menu->addAction(QStringLiteral("Minimise"), menu, [own] { if (own) own->showMinimized(); });
    minimise->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    // The open windows, as the platform lists them in its windows menu.
    bool first = true;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowTitle().isEmpty() || (top->windowFlags() & Qt::Tool) == Qt::Tool)
            continue;
        if (first) {
            menu->addSeparator();
            first = false;
        }
        QPointer<QWidget> other(top);
        QAction* item = menu->addAction(ToolKit::MenuText::literal(top->windowTitle()), menu, [other] {
            if (!other)
                return;
            other->showNormal();
            other->raise();
            other->activateWindow();
        });
        item->setCheckable(true);
        item->setChecked(top == window);
    }
}

} // namespace

QMenu* MainMenu::appMenu(const Actions& actions)
{
    const QString name = Platform::Bundle::name();
    auto* menu = new QMenu(name);
    menu->addAction(QStringLiteral("About ") + name, menu, [name] {
        QMessageBox::about(nullptr, QStringLiteral("About ") + name, name + u' ' + Platform::Bundle::version());
    });
    menu->addSeparator();
    auto openSettings = actions.openSettings;
    menu->addAction(QStringLiteral("Settings…"), QKeySequence(QStringLiteral("Ctrl+,")), menu, [openSettings] {
        if (openSettings)
            openSettings();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Hide ") + name, QKeySequence(QStringLiteral("Ctrl+H")), menu, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && (top->windowFlags() & Qt::Tool) != Qt::Tool)
                top->showMinimized();
        }
    });
    menu->addSeparator();
    auto quit = actions.quit;
    menu->addAction(QStringLiteral("Quit ") + name, QKeySequence(QStringLiteral("Ctrl+Q")), menu, [quit] {
        if (quit)
            quit();
    });
    return menu;
}

QMenuBar* MainMenu::mainMenu(QWidget* window, const Actions& actions)
{
    auto* bar = new QMenuBar(window);
    QMenu* app = appMenu(actions);
    app->setParent(bar, app->windowFlags());
    bar->addMenu(app);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    addEdit(edit, QStringLiteral("Undo"), QKeySequence::Undo, "undo");
    addEdit(edit, QStringLiteral("Redo"), QKeySequence::Redo, "redo");
    edit->addSeparator();
    addEdit(edit, QStringLiteral("Cut"), QKeySequence::Cut, "cut");
    addEdit(edit, QStringLiteral("Copy"), QKeySequence::Copy, "copy");
    addEdit(edit, QStringLiteral("Paste"), QKeySequence::Paste, "paste");
    addEdit(edit, QStringLiteral("Select All"), QKeySequence::SelectAll, "selectAll");

    QMenu* windows = bar->addMenu(QStringLiteral("Window"));
    fillWindows(windows, window);
    QObject::connect(windows, &QMenu::aboutToShow, windows, [windows, window] { fillWindows(windows, window); });
    return bar;
}

} // namespace CatchApp
