/*
 * Puts a close request to the callback first, and reports moves and resizes through one shared
 * signal after the base class has handled them.
 */
#include "Inkwen/Window/MainWindow.h"

#include <QCloseEvent>

namespace Inkwen {

MainWindow::MainWindow(std::function<bool()> mayClose, QWidget* parent)
    : QWidget(parent, Qt::Window), m_mayClose(std::move(mayClose))
{
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Without a callback the window closes unasked.
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit placeChanged();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit placeChanged();
}

} // namespace Inkwen
