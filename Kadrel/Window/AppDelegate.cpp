#include "Kadrel/Window/AppDelegate.h"

#include "Kadrel/KadrelTool.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Window/DialogPanels.h"
#include "Kadrel/Window/MainWindow.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>
#include <QPlainTextEdit>

namespace Kadrel {
namespace {

const QString kGeometryKey = QStringLiteral("Kadrel.MainWindow");

std::shared_ptr<ToolKit::DefaultsStore> suite() { return ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel")); }

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent), m_model(new AppModel(true, this))
{
    // Panels over no window until there is one, so the menu's commands work
    // before the window was ever shown.
    m_model->setPanels(std::make_shared<DialogPanels>());
    connect(m_model, &AppModel::shotChanged, this, &AppDelegate::validate);
    // Copy follows a text field that takes or loses the focus.
    connect(qApp, &QApplication::focusChanged, this, &AppDelegate::validate);
}

AppDelegate::~AppDelegate()
{
    closeWindow();
    delete m_menu;
}

QWidget* AppDelegate::editedTextField() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(focus); line && !line->isReadOnly())
        return line;
    // A spin box edits through a line field of its own, which has copy and paste.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus); spin && !spin->isReadOnly())
        return spin->findChild<QLineEdit*>();
    if (auto* text = qobject_cast<QTextEdit*>(focus); text && !text->isReadOnly())
        return text;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->isReadOnly())
        return plain;
    return nullptr;
}

QMenuBar* AppDelegate::menu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenuBar;
    auto& host = ToolKit::ToolHost::shared();
    // The builder may set the name, so it runs first.
    QMenu* application = host.appMenuBuilder ? host.appMenuBuilder() : new QMenu;
    application->setTitle(host.appName);
    application->setParent(m_menu, application->windowFlags());
    m_menu->addMenu(application);

    const auto add = [this](QMenu* menu, const QString& title, const QKeySequence& keys, auto slot) {
        QAction* action = menu->addAction(title);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = m_menu->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O), &AppDelegate::openFile);
    file->addSeparator();
    add(file, QStringLiteral("Save Image…"), QKeySequence(Qt::CTRL | Qt::Key_S), &AppDelegate::saveImage);
    file->addSeparator();
    add(file, QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        if (m_window)
            m_window->close();
    });

    QMenu* edit = m_menu->addMenu(QStringLiteral("Edit"));
    add(edit, QStringLiteral("Copy Image"), QKeySequence(Qt::CTRL | Qt::Key_C), &AppDelegate::copyImage);
    add(edit, QStringLiteral("Paste Screenshot"), QKeySequence(Qt::CTRL | Qt::Key_V), &AppDelegate::pasteImage);
    edit->addSeparator();
    add(edit, QStringLiteral("Reset All Settings"), QKeySequence(), &AppDelegate::resetSettings);

    QMenu* window = m_menu->addMenu(QStringLiteral("Window"));
    add(window, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
        if (m_window)
            m_window->showMinimized();
    });
    add(window, QStringLiteral("Zoom"), QKeySequence(), [this] {
        if (m_window)
            m_window->isMaximized() ? m_window->showNormal() : m_window->showMaximized();
    });
    window->addSeparator();
    add(window, KadrelTool::info().name, QKeySequence(Qt::CTRL | Qt::Key_0), &AppDelegate::showMainWindow);

    for (QMenu* menu : {file, edit, window})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validate);
    validate();
    return m_menu;
}

QAction* AppDelegate::action(const QString& title) const
{
    if (!m_menu)
        return nullptr;
    for (QAction* top : m_menu->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == title)
                    return item;
    return nullptr;
}

void AppDelegate::validate()
{
    const bool loaded = m_model->shot().has_value();
    if (QAction* save = action(QStringLiteral("Save Image…")))
        save->setEnabled(loaded);
    if (QAction* copy = action(QStringLiteral("Copy Image")))
        copy->setEnabled(loaded || editedTextField());
}

void AppDelegate::showMainWindow()
{
    if (!m_window) {
        auto* window = new MainWindow(m_model, menu());
        window->setWindowTitle(KadrelTool::info().name);
        // The sizes are the content's; the menu bar sits above it.
        const int bar = menu()->sizeHint().height();
        window->resize(contentWidth, contentHeight + bar);
        window->setMinimumSize(leastWidth, leastHeight + bar);
        if (const auto stored = suite()->data(kGeometryKey); stored && window->restoreGeometry(*stored)) {
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - QPoint(contentWidth / 2, contentHeight / 2));
        }
        connect(window, &MainWindow::closing, this, &AppDelegate::saveGeometry);
        m_model->setPanels(std::make_shared<DialogPanels>(window));
        ToolKit::ToolHost::adopt(window, KadrelTool::info().id);
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::saveGeometry()
{
    if (m_window)
        suite()->set(m_window->saveGeometry(), kGeometryKey);
}

void AppDelegate::closeWindow()
{
    if (!m_window)
        return;
    saveGeometry();
    // The menu bar outlives the window it sits in.
    if (m_menu)
        m_menu->setParent(nullptr);
    QWidget* window = m_window;
    m_window = nullptr;
    window->hide();
    delete window;
}

void AppDelegate::openFile()
{
    showMainWindow();
    m_model->chooseFile();
}

void AppDelegate::saveImage() { m_model->save(); }

void AppDelegate::copyImage()
{
    if (QWidget* field = editedTextField()) {
        QMetaObject::invokeMethod(field, "copy");
        return;
    }
    m_model->copy();
}

void AppDelegate::pasteImage()
{
    if (QWidget* field = editedTextField()) {
        QMetaObject::invokeMethod(field, "paste");
        return;
    }
    showMainWindow();
    m_model->paste();
}

void AppDelegate::resetSettings() { m_model->resetSettings(); }

} // namespace Kadrel
