/*
 * Passes one drag's promised file on to the watcher's direct-save drops, and keeps the number they
 * return so that a later stop can name that receipt.
 */
#include "Platform/X11/DirectSaveReceiver.h"

namespace Platform::X11 {

DirectSaveReceiver::DirectSaveReceiver(std::shared_ptr<DragWatcher> watcher, xcb_window_t source,
                                       QByteArray proposed, QString type, double limit,
                                       std::shared_ptr<Scheduler> scheduler)
    : m_watcher(std::move(watcher)), m_source(source), m_proposed(std::move(proposed)), m_type(std::move(type)),
      m_limit(limit), m_scheduler(std::move(scheduler))
{
}

// An empty type gives an empty list, not a list holding one empty string.
QStringList DirectSaveReceiver::fileTypes() const { return m_type.isEmpty() ? QStringList() : QStringList{m_type}; }

void DirectSaveReceiver::receive(const QUrl& folder, Reader reader, Headway headway)
{
    DirectSaveDrops* drops = m_watcher->directSave();
    // Without drops the reader is told why at once, and no receipt number is set.
    if (!drops) {
        reader({}, QStringLiteral("Drags are not watched."));
        return;
    }
    m_receipt =
        drops->receive(m_source, m_proposed, folder, m_limit, std::move(reader), std::move(headway), m_scheduler);
}

void DirectSaveReceiver::stop()
{
    DirectSaveDrops* drops = m_watcher->directSave();
    if (drops && m_receipt != 0)
        drops->stop(m_receipt);
    // With the number cleared, a second stop asks nothing of the drops.
    m_receipt = 0;
}

} // namespace Platform::X11
