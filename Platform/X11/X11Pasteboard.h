#pragma once

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/DragWatcher.h"

#include <memory>

namespace Platform::X11 {

// The drag pasteboard of an X11 desktop: every owner change of the
// "XdndSelection" selection is a change, and the drag's "text/uri-list" gives
// its items, one file URL each. A drag whose source offers direct save
// ("XdndDirectSave0") and no local file promises one file: its one item
// names the proposed file and the type its extension tells, and its one
// receiver asks the source for the file on a drop.
// Main thread only: the watcher lives there.
class X11Pasteboard : public Pasteboard {
public:
    explicit X11Pasteboard(std::shared_ptr<DragWatcher> watcher);

    qint64 changeCount() const override;
    QStringList types() const override;
    QList<PasteboardItem> items() const override;
    QVariant propertyList(const QString& type) const override;
    QList<std::shared_ptr<PromiseReceiver>> promiseReceivers() const override;

    // How long a promised file is waited for, in seconds. Tests shorten it.
    void setReceiptLimit(double seconds) { m_limit = seconds; }
    // The clock the receipts of promised files keep their time on (none:
    // the program's own). Tests move one of their own.
    void setReceiptScheduler(std::shared_ptr<Scheduler> scheduler) { m_scheduler = std::move(scheduler); }
    // The drops of promised files on this program's windows, and their
    // receipts (none: drags are not watched).
    DirectSaveDrops* receipts() const { return m_watcher->directSave(); }

private:
    QByteArray proposedName() const;

    std::shared_ptr<DragWatcher> m_watcher;
    double m_limit = 30.0;
    std::shared_ptr<Scheduler> m_scheduler;
};

} // namespace Platform::X11
