#include "Loopra/Window/MainWindow.h"

#include "Loopra/Views/MainView.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"

namespace Loopra {

MainWindow::MainWindow(MainView* content, QMenuBar* menu, QWidget* parent)
    : ToolKit::ToolWindow(menu, parent), m_content(content)
{
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window, {}, this);
    root->setContent(content);
    setContent(root);
}

} // namespace Loopra
