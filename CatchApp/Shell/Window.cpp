#include "CatchApp/Shell/Window.h"

#include "ToolKit/Window/FirstPlace.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace CatchApp {

Window::Window(QString title, QSize size, std::function<QWidget*()> make, std::function<void()> closed,
               std::function<QMenuBar*(QWidget* window)> menuBar)
    : m_title(std::move(title)), m_size(size), m_make(std::move(make)), m_closed(std::move(closed)),
      m_makeMenuBar(std::move(menuBar))
{
}

Window::~Window() { delete m_window; }

void Window::show()
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setWindowTitle(m_title);
        // Closing only hides it; the view and its state stay for the next show().
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A view whose words need more than the designed size keeps what it needs.
        QSize size = m_size;
        if (QWidget* content = m_make ? m_make() : nullptr) {
            size = size.expandedTo(content->minimumSize());
            content->setFixedSize(size);
            layout->addWidget(content);
            m_content = content;
        }
        int menuHeight = 0;
        if (m_makeMenuBar) {
            m_menuBar = m_makeMenuBar(window);
            layout->setMenuBar(m_menuBar);
            menuHeight = m_menuBar->sizeHint().height();
        }
        // The window keeps its size whatever the view would like; the menus sit above the content.
        window->setFixedSize(size.width(), size.height() + menuHeight);
        ToolKit::FirstPlace::centre(window);
        window->installEventFilter(this);
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Window::hide()
{
    if (m_window)
        m_window->hide();
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_closed)
        m_closed();
    return QObject::eventFilter(watched, event);
}

} // namespace CatchApp
