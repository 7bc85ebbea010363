/*
 * Joins the tool's menu, its window and its model. Menu commands arrive in chooseTool() and
 * openFiles(), which show the window first and then pass the command to the model; without a model
 * they do nothing. The view made in makeWindow() works on raw pointers to the model and the
 * thumbnail cache, both owned here. So the model has to be set before the window is opened, and
 * close() closes the window before it lets the model go.
 */
#include "Leafrin/Window/AppDelegate.h"

#include "Leafrin/SelfTest/SampleDocs.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Views/HostingController.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Views/ToolText.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Window/EditMenu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

namespace Leafrin {

// The base class is built before m_settings, so it gets a function that reads the member when
// called. It must not be called until this constructor has filled the member.
AppDelegate::AppDelegate(std::shared_ptr<ToolKit::DefaultsStore> settings, QObject* parent)
    : WindowShell({LeafrinTool::info().id, LeafrinTool::info().name, contentSize, QSize(),
                   QKeySequence(Qt::CTRL | Qt::Key_0), [this] { return m_settings; }, windowKey()},
                  parent)
    , m_settings(std::move(settings))
    , m_thumbnails(std::make_unique<ThumbnailCache>())
{
}

AppDelegate::~AppDelegate()
{
    close();
    closeShell();
}

MainView* AppDelegate::mainView() const { return m_view.data(); }

// Any earlier model is destroyed here, so no view may still be using it.
void AppDelegate::setModel(std::unique_ptr<AppModel> model) { m_model = std::move(model); }

void AppDelegate::fillMenu(QMenuBar* bar)
{
    ToolKit::Frost::follow(bar);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &AppDelegate::openFiles);
    file->addSeparator();
    addCloseWindow(file);

    ToolKit::EditMenu::fill(bar->addMenu(QStringLiteral("Edit")));

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    for (const Tool tool : Tools::all()) {
        QAction* item = tools->addAction(ToolText::title(tool));
        // The digit keys have consecutive codes: tool 3 gives Key_0 + 3, which is Ctrl+3. This
        // holds for numbers up to 9.
        item->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + ToolText::number(tool))));
        item->setData(Tools::raw(tool));
        connect(item, &QAction::triggered, this, [this, item] { chooseTool(item->data()); });
    }
}

void AppDelegate::chooseTool(const QVariant& raw)
{
    // Only a variant that holds a string is looked up; a number is turned down even though it
    // could be converted to text.
    const auto tool = raw.typeId() == QMetaType::QString ? Tools::from(raw.toString()) : std::nullopt;
    if (!tool || !m_model)
        return;
    openWindow();
    m_model->setTool(*tool);
}

void AppDelegate::openFiles()
{
    // Tested here as well, because openWindow() does not report whether it found a model.
    if (!m_model)
        return;
    openWindow();
    m_model->chooseFiles();
}

void AppDelegate::openWindow()
{
    if (!m_model)
        return;
    showWindow();
}

QWidget* AppDelegate::makeWindow()
{
    ViewContext context;
    context.thumbnails = m_thumbnails.get();
    m_view = new MainView(m_model.get(), false, false, context);
    m_view->setMinimumSize(minimumContentSize);
    QWidget* window = windowAround(m_view);
    ToolKit::Frost::style(window);
    window->installEventFilter(this);
    return window;
}

// The event loop level decides how the model goes: at 1 only the main loop is running and it is
// deleted at once, while a waiting dialog makes it 2 and deletion is put off. Either way m_model
// is empty afterwards, so later commands do nothing.
void AppDelegate::close()
{
    if (m_model)
        m_model->setShowingPad(false);
    // With the filter gone, hiding the window during the close no longer reaches saveGeometry()
    // through eventFilter().
    if (QWidget* window = this->window())
        window->removeEventFilter(this);
    closeWindow();
    m_view = nullptr;
    // Closed from inside a question's wait (the tool turned off while a
    // dialog waits): the model's own code is still on the stack below it,
    // so the model goes once that has unwound.
    if (m_model && QThread::currentThread()->loopLevel() > 1)
        m_model.release()->deleteLater();
    else
        m_model.reset();
    // Waits for a page still being drawn, so this can block briefly.
    m_thumbnails->clear();
    SampleDocs::removeDemoFiles();
}

// The embedded view shares the window's model and pictures through raw pointers, so it must not be
// used after close().
QWidget* AppDelegate::makeEmbedded() const
{
    if (!m_model)
        return nullptr;
    return HostingController::make(m_model.get(), m_thumbnails.get());
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window only hides it: that is when its place is kept.
    if (watched == window() && event->type() == QEvent::Hide)
        saveGeometry();
    return QObject::eventFilter(watched, event);
}

} // namespace Leafrin
