#include "Lexmond/Window/MainWindow.h"

#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Settings/DefaultsStore.h"
#include "ToolKit/Window/FirstPlace.h"

#include <QVBoxLayout>

namespace Lexmond {

MainWindow::MainWindow(QWidget* panel, ToolKit::DefaultsStore& store)
    : QWidget(nullptr, Qt::Window)
    , m_store(store)
{
    setWindowTitle(QStringLiteral("Copy Text from Screen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    setFixedSize(MenuView::panelSize);
    setAcceptDrops(true);
    ToolKit::Frost::style(this);
    ToolKit::ToolHost::adopt(this, QStringLiteral("lexmond"));
    // Where the user left it last time; centred the first time.
    const auto place = m_store.data(placeKey());
    if (!place || !restoreGeometry(*place))
        ToolKit::FirstPlace::centre(this);
    // Its place comes back; its size is the panel's.
    setFixedSize(MenuView::panelSize);
}

void MainWindow::retire()
{
    if (isVisible())
        keepPlace();
    m_keepsPlace = false;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_keepsPlace)
        keepPlace();
    QWidget::closeEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    if (m_keepsPlace)
        keepPlace();
    QWidget::hideEvent(event);
}

void MainWindow::keepPlace() { m_store.set(saveGeometry(), placeKey()); }

} // namespace Lexmond
