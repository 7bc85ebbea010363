#include "Photrel/Window/AppDelegate.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Embedding/EmbeddedController.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/MainWindow.h"
#include "Photrel/Window/Prompts.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace Photrel {
namespace {

const QString kGeometryKey = QStringLiteral("Photrel.MainWindow");

// Sends an editing command to the focused widget, as the first responder gets it.
void toFocus(const char* method)
{
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, method);
}

} // namespace

AppDelegate::AppDelegate(BatchModel* model, std::shared_ptr<Prompts> prompts, QObject* parent)
    : QObject(parent), m_model(model), m_prompts(std::move(prompts))
{
    connect(model, &BatchModel::changed, this, &AppDelegate::validate);
}

AppDelegate::~AppDelegate()
{
    if (m_window) {
        if (m_menu)
            m_menu->setParent(nullptr);
        delete m_window;
    }
    delete m_menu;
}

QWidget* AppDelegate::window() const { return m_window; }

void AppDelegate::watchProgress()
{
    // The host reads the status line again whenever the run or its count moves.
    m_progress = connect(m_model, &BatchModel::progressChanged, this,
                         [] { ToolKit::ToolHost::shared().statusChanged(PhotrelTool::info().id); });
}

QMenuBar* AppDelegate::menu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenuBar;
    auto& host = ToolKit::ToolHost::shared();
    QMenu* application = host.makeAppMenu();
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
    add(file, QStringLiteral("Add Images…"), QKeySequence(Qt::CTRL | Qt::Key_O), &AppDelegate::addImages);
    file->addSeparator();
    add(file, QStringLiteral("Convert"), QKeySequence(Qt::CTRL | Qt::Key_Return), &AppDelegate::convert);
    add(file, QStringLiteral("Show Converted Images in File Manager"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        &AppDelegate::reveal);
    file->addSeparator();
    add(file, QStringLiteral("Clear List"), QKeySequence(Qt::CTRL | Qt::Key_Backspace), &AppDelegate::clearList);
    file->addSeparator();
    add(file, QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->close();
    });

    QMenu* edit = m_menu->addMenu(QStringLiteral("Edit"));
    add(edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [] { toFocus("undo"); });
    add(edit, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [] { toFocus("redo"); });
    edit->addSeparator();
    add(edit, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), [] { toFocus("cut"); });
    add(edit, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [] { toFocus("copy"); });
    add(edit, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [] { toFocus("paste"); });
    add(edit, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), [] { toFocus("selectAll"); });

    QMenu* window = m_menu->addMenu(QStringLiteral("Window"));
    add(window, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->showMinimized();
    });
    add(window, QStringLiteral("Zoom"), QKeySequence(), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->isMaximized() ? active->showNormal() : active->showMaximized();
    });
    window->addSeparator();
    add(window, PhotrelTool::info().name, QKeySequence(Qt::CTRL | Qt::Key_0), &AppDelegate::showMainWindow);

    for (QMenu* each : {file, edit, window})
        connect(each, &QMenu::aboutToShow, this, &AppDelegate::validate);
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
    if (!m_menu)
        return;
    const bool running = m_model->isRunning();
    if (QAction* add = action(QStringLiteral("Add Images…")))
        add->setEnabled(!m_window.isNull());
    if (QAction* start = action(QStringLiteral("Convert")))
        start->setEnabled(!running && m_model->pendingCount() > 0);
    if (QAction* show = action(QStringLiteral("Show Converted Images in File Manager")))
        show->setEnabled(!m_model->outputs().isEmpty());
    if (QAction* clear = action(QStringLiteral("Clear List")))
        clear->setEnabled(!running && !m_model->items().isEmpty());
}

WindowActions AppDelegate::actionsFor(std::function<QWidget*()> presenting)
{
    const QPointer<AppDelegate> self(this);
    WindowActions actions;
    actions.addImages = [self, presenting] {
        if (self)
            self->chooseImages(presenting());
    };
    actions.chooseFolder = [self, presenting] {
        if (self)
            self->chooseOutputFolder(presenting());
    };
    actions.convert = [self, presenting] {
        if (self)
            self->startConversion(presenting());
    };
    return actions;
}

void AppDelegate::showMainWindow()
{
    // A replace destination never survives the window being closed and opened again.
    if (m_windowWasClosed)
        m_model->forgetReplaceDestination();
    m_windowWasClosed = false;
    if (!m_window) {
        const QPointer<AppDelegate> self(this);
        auto* window = new MainWindow(m_model, menu(), actionsFor([self]() -> QWidget* { return self ? self->window() : nullptr; }));
        window->setWindowTitle(PhotrelTool::info().name);
        // The sizes are the content's; the menu bar sits above it.
        const int bar = menu()->sizeHint().height();
        window->resize(MainWindow::contentWidth, MainWindow::contentHeight + bar);
        window->setMinimumSize(MainWindow::leastWidth, MainWindow::leastHeight + bar);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        // A remembered place wins over the centred one.
        if (const auto stored = PhotrelTool::defaults()->data(kGeometryKey))
            window->restoreGeometry(*stored);
        connect(window, &MainWindow::closing, this, [this] {
            m_windowWasClosed = true;
            saveGeometry();
        });
        ToolKit::ToolHost::adopt(window, PhotrelTool::info().id);
        m_window = window;
        validate();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::saveGeometry()
{
    if (m_window)
        PhotrelTool::defaults()->set(m_window->saveGeometry(), kGeometryKey);
}

QString AppDelegate::statusLine() const
{
    if (!m_model->isRunning())
        return {};
    return QStringLiteral("Converting ") + QString::number(m_model->runFinished()) + QStringLiteral(" of ")
         + QString::number(m_model->runTotal());
}

bool AppDelegate::shouldQuit(const std::function<bool(qint64)>& ask) const
{
    if (!m_model->isRunning())
        return true;
    return ask ? ask(m_model->runTotal() - m_model->runFinished()) : true;
}

bool AppDelegate::confirmQuit(qint64 notYetConverted)
{
    const std::shared_ptr<Prompts> prompts = m_prompts;
    return prompts->confirmQuit(PhotrelTool::quitMessage(), PhotrelTool::quitInformative(notYetConverted));
}

void AppDelegate::tearDown()
{
    disconnect(m_progress);
    m_model->tearDown();
    if (m_window) {
        saveGeometry();
        // The menu bar outlives the window it sits in.
        if (m_menu)
            m_menu->setParent(nullptr);
        QWidget* window = m_window;
        m_window = nullptr;
        window->hide();
        delete window;
    }
}

void AppDelegate::addImages() { chooseImages(window()); }

void AppDelegate::convert() { startConversion(window()); }

void AppDelegate::reveal() { m_model->revealOutputs(); }

void AppDelegate::clearList() { emptyList(); }

void AppDelegate::emptyList() { m_model->clear(); }

void AppDelegate::chooseImages(QWidget* presenting)
{
    const QPointer<AppDelegate> self(this);
    m_prompts->chooseImages(presenting, [self](const QList<QUrl>& urls) {
        if (self)
            self->m_model->add(urls);
    });
}

void AppDelegate::chooseOutputFolder(QWidget* presenting)
{
    // The tool may be turned off while the panel waits: the prompts object
    // lives through the question, and nothing here is touched after it
    // unless this controller is still there.
    const QPointer<AppDelegate> self(this);
    const std::shared_ptr<Prompts> prompts = m_prompts;
    const auto folder = prompts->chooseFolder(presenting, m_model->settings().outputFolder);
    if (!self || !folder)
        return;
    // Two assignments, each through the model's change rule: the folder, then the destination.
    ConvertSettings settings = m_model->settings();
    settings.outputFolder = *folder;
    m_model->apply(settings);
    settings = m_model->settings();
    settings.destination = Destination::folder;
    m_model->apply(settings);
}

QString AppDelegate::replaceMessage(qint64 pending)
{
    return pending == 1 ? QStringLiteral("Replace the original image?")
                        : QStringLiteral("Replace ") + QString::number(pending) + QStringLiteral(" original images?");
}

QString AppDelegate::replaceInformative()
{
    return QStringLiteral("Each original is moved to the Trash and the converted file takes its place. You can get the "
                          "originals back from the Trash until you empty it.");
}

void AppDelegate::startConversion(QWidget* presenting)
{
    if (m_model->isRunning() || m_model->pendingCount() < 1)
        return;
    // A field being edited commits its value first.
    if (presenting)
        if (QWidget* focus = presenting->focusWidget())
            focus->clearFocus();
    switch (m_model->settings().destination) {
    case Destination::subfolder:
        break;
    case Destination::folder:
        if (!m_model->settings().outputFolder) {
            const QPointer<AppDelegate> self(this);
            chooseOutputFolder(presenting);
            if (!self)
                return;
        }
        if (!m_model->settings().outputFolder)
            return;
        break;
    case Destination::replace: {
        const QPointer<AppDelegate> self(this);
        const std::shared_ptr<Prompts> prompts = m_prompts;
        const bool replace =
            prompts->confirmReplace(presenting, replaceMessage(m_model->pendingCount()), replaceInformative());
        if (!self || !replace)
            return;
        break;
    }
    }
    m_model->convertAll();
}

QWidget* AppDelegate::makeEmbedded()
{
    const QPointer<AppDelegate> self(this);
    // The host's window is looked up when an action runs, not now.
    QWidget* view = makeEmbeddedController(
        m_model, actionsFor([self]() -> QWidget* { return self ? self->m_embedded.hostWindow() : nullptr; }));
    m_embedded.add(view);
    return view;
}

} // namespace Photrel
