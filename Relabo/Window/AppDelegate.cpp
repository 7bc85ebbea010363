#include "Relabo/Window/AppDelegate.h"

#include "Relabo/Model/OpenPanel.h"
#include "Relabo/Views/MainView.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace Relabo {
namespace {

const QString toolId = QStringLiteral("relabo");
const QString toolName = QStringLiteral("Batch Rename");

} // namespace

AppDelegate::AppDelegate(std::unique_ptr<AppModel> model, std::shared_ptr<ToolKit::DefaultsStore> settings,
                         QObject* parent)
    : WindowShell({toolId, toolName, contentSize, QSize(), QKeySequence(Qt::CTRL | Qt::Key_0),
                   [this] { return m_settings; }, windowKey()},
                  parent)
    , m_model(std::move(model))
    , m_settings(std::move(settings))
{
    // The panel belongs to the window, so a window that goes (the tool turned
    // off, the application quitting) ends it as cancelled.
    const QPointer<AppDelegate> self(this);
    if (m_model)
        m_model->setOpenPanel([self] { return OpenPanel::chooseToRename(self ? self->window() : nullptr); });
}

AppDelegate::~AppDelegate()
{
    close();
    closeShell();
}

MainView* AppDelegate::mainView() const { return m_view.data(); }

QAction* AppDelegate::renameAction()
{
    menu();
    return m_rename;
}

QAction* AppDelegate::menuItem(const QString& title)
{
    menu();
    return action(title);
}

void AppDelegate::fillMenu(QMenuBar* bar)
{
    ToolKit::Frost::follow(bar);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    m_addFiles = file->addAction(QStringLiteral("Add Files…"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                 &AppDelegate::addFiles);
    m_clearList = file->addAction(QStringLiteral("Clear List"), QKeySequence(Qt::CTRL | Qt::Key_K), m_model.get(),
                                  &AppModel::clearList);
    file->addSeparator();
    m_rename = file->addAction(QStringLiteral("Rename"), QKeySequence(Qt::CTRL | Qt::Key_Return), m_model.get(),
                               &AppModel::rename);
    m_undoRename = file->addAction(QStringLiteral("Undo Last Rename"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
                                   m_model.get(), &AppModel::undoLastRename);
    file->addSeparator();
    addCloseWindow(file);

    addEditMenu(bar);

    // The commands' enabled states follow the model, so their shortcuts obey them too.
    connect(m_model.get(), &AppModel::previewChanged, this, &AppDelegate::updateEnabled);
    connect(m_model.get(), &AppModel::itemsChanged, this, &AppDelegate::updateEnabled);
    connect(m_model.get(), &AppModel::lastBatchChanged, this, &AppDelegate::updateEnabled);
    updateEnabled();
}

void AppDelegate::updateEnabled()
{
    if (!m_rename)
        return;
    m_rename->setEnabled(m_model->changeCount() >= 1 && m_model->problemCount() == 0);
    m_undoRename->setEnabled(m_model->lastBatch().has_value());
    m_clearList->setEnabled(!m_model->items().isEmpty());
}

void AppDelegate::watchActivation()
{
    if (m_activation)
        return;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Files may have appeared or gone while another program was in front.
    m_activation = connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->recheckFolders();
    });
}

void AppDelegate::close()
{
    if (m_activation) {
        disconnect(m_activation);
        m_activation = {};
    }
    if (QWidget* window = this->window())
        window->removeEventFilter(this);
    closeWindow();
    m_view = nullptr;
}

void AppDelegate::open(const QList<QUrl>& files)
{
    QList<QUrl> kept;
    for (const QUrl& url : files) {
        if (url.isLocalFile())
            kept.append(url);
    }
    m_model->add(kept);
    showWindow();
}

void AppDelegate::addFiles()
{
    showWindow();
    m_model->chooseFiles();
}

QWidget* AppDelegate::makeWindow()
{
    m_view = new MainView(m_model.get(), false, renameAction());
    m_view->setMinimumSize(minimumContentSize);
    QWidget* window = windowAround(m_view);
    ToolKit::Frost::style(window);
    window->installEventFilter(this);
    return window;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window only hides it: that is when its place is kept.
    if (watched == window() && event->type() == QEvent::Hide)
        saveGeometry();
    return QObject::eventFilter(watched, event);
}

} // namespace Relabo
