#include "Kadrel/Window/MainWindow.h"

#include "Kadrel/Views/ContentView.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace Kadrel {

MainWindow::MainWindow(AppModel* model, QMenuBar* menu, QWidget* parent) : QWidget(parent, Qt::Window)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (menu)
        stack->setMenuBar(menu);
    m_content = new ContentView(model, false, {}, {}, this);
    stack->addWidget(m_content);
    ToolKit::Frost::style(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The same window comes back with its screenshot and settings.
    emit closing();
    hide();
    event->ignore();
}

} // namespace Kadrel
