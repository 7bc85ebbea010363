/*
 * Lays the main view out under the menu bar, without margins, and turns a close into a hide.
 */
#include "Photrel/Window/MainWindow.h"

#include "Photrel/MainView/MainView.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace Photrel {

MainWindow::MainWindow(BatchModel* model, QMenuBar* menu, const WindowActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (menu)
        stack->setMenuBar(menu);
    m_content = new MainView(model, actions, SettingsTab::format, OutputFormats::writable(), false, {}, this);
    stack->addWidget(m_content);
    ToolKit::Frost::style(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    hide();
    // An ignored close event leaves the widget undestroyed, so the next show finds the same window
    // and view.
    event->ignore();
}

} // namespace Photrel
