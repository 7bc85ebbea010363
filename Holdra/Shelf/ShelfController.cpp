#include "Holdra/Shelf/ShelfController.h"

#include "ToolKit/Host/ToolHost.h"

namespace Holdra {

ShelfController::ShelfController(const QString& folder, std::unique_ptr<KeyValueStore> settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_prefs(*m_settings), m_store(folder, false)
{
}

void ShelfController::start(bool byUser, bool showing)
{
    if (m_running)
        return;
    m_running = true;
    m_itemsWatch = connect(&m_store, &ShelfStore::itemsChanged, this,
                           [] { ToolKit::ToolHost::shared().statusChanged(QStringLiteral("holdra")); });
    if (byUser || showing) {
        m_store.refresh();
        show();
    }
    ToolKit::ToolHost::shared().statusChanged(QStringLiteral("holdra"));
}

void ShelfController::stop()
{
    if (!m_running)
        return;
    m_running = false;
    disconnect(m_itemsWatch);
    hide();
}

void ShelfController::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    emit showingChanged(showing);
}

void ShelfController::show() { setShowing(true); }

void ShelfController::hide() { setShowing(false); }

void ShelfController::toggle()
{
    if (m_showing) {
        hide();
        return;
    }
    m_store.refresh();
    show();
}

QString ShelfController::statusLine() const
{
    const qsizetype count = m_store.items().size();
    if (count == 0)
        return QStringLiteral("Empty");
    if (count == 1)
        return QStringLiteral("1 item");
    return QString::number(count) + QStringLiteral(" items");
}

} // namespace Holdra
