#include "Holdra/Window/SettingsWindow.h"

#include "Holdra/HoldraTool.h"
#include "Holdra/Settings/KeyValueStore.h"
#include "Holdra/Views/SettingsView.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Window/FirstPlace.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace Holdra {

SettingsWindow::SettingsWindow(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions,
                               KeyValueStore& settings)
    : QWidget(nullptr, Qt::Window), m_settings(settings)
{
    setWindowTitle(HoldraTool::info().name);
    m_view = new SettingsView(prefs, store, state, std::move(actions), false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    ToolKit::Frost::style(this);
    resize(size);
    const QByteArray saved = m_settings.value(geometryKey()).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved))
        ToolKit::FirstPlace::centre(this, screen());
}

void SettingsWindow::front()
{
    show();
    raise();
    activateWindow();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // Closing hides it; the same window comes back next time.
    event->ignore();
    hide();
}

void SettingsWindow::hideEvent(QHideEvent* event)
{
    m_settings.set(saveGeometry(), geometryKey());
    QWidget::hideEvent(event);
}

} // namespace Holdra
