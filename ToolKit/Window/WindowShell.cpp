#include "ToolKit/Window/WindowShell.h"

#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Window/EditMenu.h"
#include "ToolKit/Window/FirstPlace.h"
#include "ToolKit/Window/MenuText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

namespace ToolKit {

WindowShell::WindowShell(Frame frame, QObject* parent)
    : QObject(parent), m_frame(std::move(frame))
{
}

WindowShell::~WindowShell()
{
    delete m_menu;
}

QMenuBar* WindowShell::menu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenuBar;
    auto& host = ToolHost::shared();
    QMenu* application = host.makeAppMenu();
    application->setTitle(host.appName);
    // The bar does not take the menus it is handed: it owns this one, so the
    // menu goes with it.
    application->setParent(m_menu, application->windowFlags());
    m_menu->addMenu(application);
    fillMenu(m_menu);
    addWindowMenu(m_menu, this, [this] { return shellWindow(); }, m_frame.title, m_frame.showKeys,
                  [this] { showFromMenu(); });
    return m_menu;
}

QMenu* WindowShell::addWindowMenu(QMenuBar* bar, QObject* context, std::function<QWidget*()> window,
                                  const QString& title, const QKeySequence& keys, std::function<void()> show)
{
    QMenu* menu = bar->addMenu(QStringLiteral("Window"));
    menu->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), context, [window] {
        if (QWidget* shown = window())
            shown->showMinimized();
    });
    menu->addAction(QStringLiteral("Zoom"), QKeySequence(), context, [window] {
        if (QWidget* shown = window())
            shown->isMaximized() ? shown->showNormal() : shown->showMaximized();
    });
    menu->addSeparator();
    menu->addAction(MenuText::literal(title), keys, context, std::move(show));
    return menu;
}

void WindowShell::closeShell()
{
    closeWindow();
    delete m_menu;
}

QWidget* WindowShell::windowAround(QWidget* content)
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu());
    layout->addWidget(content, 1);
    return window;
}

void WindowShell::addCloseWindow(QMenu* file)
{
    file->addAction(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [this] {
        if (m_window)
            m_window->close();
    });
}

QMenu* WindowShell::addEditMenu(QMenuBar* bar)
{
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    EditMenu::fill(edit);
    return edit;
}

QAction* WindowShell::action(const QString& title) const
{
    if (!m_menu)
        return nullptr;
    for (QAction* top : m_menu->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == MenuText::literal(title) || item->data().toString() == title)
                    return item;
    return nullptr;
}

bool WindowShell::showWindow()
{
    const bool made = !m_window;
    if (made) {
        QWidget* window = makeWindow();
        window->setWindowTitle(m_frame.title);
        const int bar = menu()->sizeHint().height();
        window->resize(m_frame.content.width(), m_frame.content.height() + bar);
        if (!m_frame.least.isEmpty())
            window->setMinimumSize(m_frame.least.width(), m_frame.least.height() + bar);
        const auto settings = m_frame.settings ? m_frame.settings() : nullptr;
        const auto stored = settings ? settings->data(m_frame.geometryKey) : std::nullopt;
        if (!stored || !window->restoreGeometry(*stored))
            FirstPlace::centre(window);
        ToolHost::adopt(window, m_frame.toolId);
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return made;
}

void WindowShell::saveGeometry()
{
    if (!m_window)
        return;
    if (const auto settings = m_frame.settings ? m_frame.settings() : nullptr)
        settings->set(m_window->saveGeometry(), m_frame.geometryKey);
}

void WindowShell::closeWindow(bool later)
{
    if (!m_window)
        return;
    saveGeometry();
    // The menu bar outlives the window it sits in: the tool hands it out until it stops.
    if (m_menu)
        m_menu->setParent(nullptr);
    QWidget* window = m_window;
    m_window = nullptr;
    window->hide();
    if (later)
        window->deleteLater();
    else
        delete window;
}

} // namespace ToolKit
