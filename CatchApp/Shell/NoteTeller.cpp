#include "CatchApp/Shell/NoteTeller.h"

namespace CatchApp {

NoteTeller::NoteTeller(std::shared_ptr<Platform::Notifier> notifier) : m_notifier(std::move(notifier)) {}

void NoteTeller::tell(const QString& title, const QString& text)
{
    if (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->showMessage(title, text, QSystemTrayIcon::Information, 4000);
        return;
    }
    if (!m_notifier || !m_notifier->notify(title, text))
        qWarning("A note could not be shown: %s", qPrintable(text));
}

} // namespace CatchApp
