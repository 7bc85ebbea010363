/*
 * Wraps a ContentView for the given model in a tool window, which owns it, then applies the Frost
 * style.
 */
#include "Kadrel/Window/MainWindow.h"

#include "Kadrel/Views/ContentView.h"
#include "ToolKit/Design/Frost/Frost.h"

namespace Kadrel {

MainWindow::MainWindow(AppModel* model, QMenuBar* menu, QWidget* parent)
    : ToolKit::ToolWindow(menu, parent), m_content(new ContentView(model, false, {}, {}, this))
{
    setContent(m_content);
    ToolKit::Frost::style(this);
}

} // namespace Kadrel
