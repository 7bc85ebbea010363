#include "ToolKit/Window/ToolWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace ToolKit {

ToolWindow::ToolWindow(QMenuBar* menu, QWidget* parent) : QWidget(parent, Qt::Window), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    if (menu)
        m_stack->setMenuBar(menu);
}

void ToolWindow::setContent(QWidget* content) { m_stack->addWidget(content); }

void ToolWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    hide();
    event->ignore();
}

} // namespace ToolKit
