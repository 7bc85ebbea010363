#include "Leafrin/Window/AppDelegate.h"

#include "Leafrin/SelfTest/SampleDocs.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Views/HostingController.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Views/ToolText.h"
#include "Leafrin/Window/EditCommands.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace Leafrin {

AppDelegate::AppDelegate(std::shared_ptr<ToolKit::DefaultsStore> settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_thumbnails(std::make_unique<ThumbnailCache>())
{
}

AppDelegate::~AppDelegate()
{
    close();
    m_menu.reset();
}

MainView* AppDelegate::mainView() const { return m_view.data(); }

void AppDelegate::setModel(std::unique_ptr<AppModel> model) { m_model = std::move(model); }

QMenuBar* AppDelegate::menu()
{
    if (!m_menu)
        buildMenu();
    return m_menu.get();
}

void AppDelegate::buildMenu()
{
    m_menu = std::make_unique<QMenuBar>();
    ToolKit::Frost::follow(m_menu.get());
    ToolKit::ToolHost& host = ToolKit::ToolHost::shared();
    QMenu* app = host.makeAppMenu();
    app->setTitle(host.appName);
    app->setParent(m_menu.get(), app->windowFlags());
    m_menu->addMenu(app);

    QMenu* file = m_menu->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &AppDelegate::openFiles);
    file->addSeparator();
    file->addAction(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [this] {
        if (m_window)
            m_window->close();
    });

    EditCommands::fill(m_menu->addMenu(QStringLiteral("Edit")));

    QMenu* tools = m_menu->addMenu(QStringLiteral("Tools"));
    for (const Tool tool : Tools::all()) {
        QAction* item = tools->addAction(ToolText::title(tool));
        item->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + ToolText::number(tool))));
        item->setData(Tools::raw(tool));
        connect(item, &QAction::triggered, this, [this, item] { chooseTool(item->data()); });
    }

    QMenu* window = m_menu->addMenu(QStringLiteral("Window"));
    window->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, [this] {
        if (m_window)
            m_window->showMinimized();
    });
    window->addAction(QStringLiteral("Zoom"), this, [this] {
        if (m_window)
            m_window->isMaximized() ? m_window->showNormal() : m_window->showMaximized();
    });
    window->addSeparator();
    window->addAction(LeafrinTool::info().name, QKeySequence(Qt::CTRL | Qt::Key_0), this, &AppDelegate::openWindow);
}

void AppDelegate::chooseTool(const QVariant& raw)
{
    const auto tool = raw.typeId() == QMetaType::QString ? Tools::from(raw.toString()) : std::nullopt;
    if (!tool || !m_model)
        return;
    openWindow();
    m_model->setTool(*tool);
}

void AppDelegate::openFiles()
{
    if (!m_model)
        return;
    openWindow();
    m_model->chooseFiles();
}

void AppDelegate::openWindow()
{
    if (!m_model)
        return;
    if (!m_window)
        buildWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::buildWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(LeafrinTool::info().name);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ViewContext context;
    context.thumbnails = m_thumbnails.get();
    m_view = new MainView(m_model.get(), false, false, context);
    m_view->setMinimumSize(minimumContentSize);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu());
    layout->addWidget(m_view, 1);
    ToolKit::Frost::style(window);

    const int menuHeight = menu()->sizeHint().height();
    window->resize(contentSize.width(), contentSize.height() + menuHeight);
    const std::optional<QByteArray> saved = m_settings ? m_settings->data(windowKey()) : std::nullopt;
    if (!saved || !window->restoreGeometry(*saved)) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
    }
    ToolKit::ToolHost::adopt(window, LeafrinTool::info().id);
    window->installEventFilter(this);
    m_window = window;
}

void AppDelegate::close()
{
    if (m_model)
        m_model->setShowingPad(false);
    if (m_window) {
        saveGeometry();
        m_window->removeEventFilter(this);
        // The menu bar outlives the window: the tool hands it out until it stops.
        if (m_menu)
            m_menu->setParent(nullptr);
        delete m_window.data();
    }
    m_window = nullptr;
    m_view = nullptr;
    // Closed from inside a question's wait (the tool turned off while a
    // dialog waits): the model's own code is still on the stack below it,
    // so the model goes once that has unwound.
    if (m_model && QThread::currentThread()->loopLevel() > 1)
        m_model.release()->deleteLater();
    else
        m_model.reset();
    m_thumbnails->clear();
    SampleDocs::removeDemoFiles();
}

QWidget* AppDelegate::makeEmbedded() const
{
    if (!m_model)
        return nullptr;
    return HostingController::make(m_model.get(), m_thumbnails.get());
}

void AppDelegate::saveGeometry()
{
    if (m_window && m_settings)
        m_settings->set(m_window->saveGeometry(), windowKey());
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window only hides it: that is when its place is kept.
    if (watched == m_window && event->type() == QEvent::Hide)
        saveGeometry();
    return QObject::eventFilter(watched, event);
}

} // namespace Leafrin
