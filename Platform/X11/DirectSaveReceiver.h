#pragma once

#include "Platform/Pasteboard/PromiseReceiver.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/DragWatcher.h"

#include <QByteArray>
#include <memory>

namespace Platform::X11 {

// The promise of one direct-save drag: one file, of the type its proposed
// name's extension tells (none when it tells nothing), received through the
// watcher's direct-save drops.
class DirectSaveReceiver : public PromiseReceiver {
public:
    // The receipt keeps its time on the scheduler (none: the program's own).
    DirectSaveReceiver(std::shared_ptr<DragWatcher> watcher, xcb_window_t source, QByteArray proposed,
                       QString type, double limit, std::shared_ptr<Scheduler> scheduler = {});

    QStringList fileTypes() const override;
    using PromiseReceiver::receive;
    void receive(const QUrl& folder, Reader reader, Headway headway) override;
    void stop() override;

private:
    std::shared_ptr<DragWatcher> m_watcher;
    xcb_window_t m_source;
    QByteArray m_proposed;
    QString m_type;
    double m_limit;
    std::shared_ptr<Scheduler> m_scheduler;
    quint64 m_receipt = 0;  // the drops' number for the receipt under way; 0: none
};

} // namespace Platform::X11
