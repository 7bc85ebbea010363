#include "Loopra/Window/MainWindow.h"

#include "Loopra/Views/MainView.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace Loopra {

MainWindow::MainWindow(MainView* content, QMenuBar* menu, QWidget* parent) : QWidget(parent), m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window, {}, this);
    root->setContent(content);
    layout->addWidget(root);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->ignore();
    hide();
}

} // namespace Loopra
