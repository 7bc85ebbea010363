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
    m_placed = !saved.isEmpty() && restoreGeometry(saved);
}

void SettingsWindow::front()
{
    if (!m_placed) {
        // Placed only now, with everything it shows in it (a note may have
        // come since it was made), at its content's fitting size: the size
        // it shows at, which it would take on showing anyway, its layout
        // holding it at least that large. Centred at another, it would sit
        // off the middle.
        resize(sizeHint().expandedTo(minimumSizeHint()));
        ToolKit::FirstPlace::centre(this, screen());
        m_placed = true;
    }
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
