/*
 * Keeps one PreviewWindow, made at the first toggle that needs it and shown again afterwards.
 * m_urls holds the last list handed over, by which update tells a new list from a repeat.
 */
#include "Holdra/Window/Previewer.h"

#include "Holdra/Window/PreviewWindow.h"

#include <QScreen>

namespace Holdra {

Previewer::Previewer() = default;

// The window has no parent to delete it; the QPointer is null if it was never made.
Previewer::~Previewer() { delete m_window.data(); }

bool Previewer::isOpen() const { return m_window && m_window->isVisible(); }

void Previewer::update(const QList<QUrl>& urls)
{
    if (!isOpen() || urls.isEmpty() || urls == m_urls)
        return;
    m_urls = urls;
    m_window->setUrls(urls);
}

void Previewer::close()
{
    if (isOpen())
        m_window->hide();
}

void Previewer::toggle(const QList<QUrl>& urls, QWidget* over)
{
    if (isOpen()) {
        close();
        return;
    }
    if (urls.isEmpty())
        return;
    m_urls = urls;
    if (!m_window)
        m_window = new PreviewWindow;
    // Comes before the move, since it settles the size that the centring uses.
    m_window->setUrls(urls);
    if (over && over->screen())
        m_window->move(over->screen()->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Holdra
