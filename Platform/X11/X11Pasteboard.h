#pragma once

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/X11/DragWatcher.h"

#include <memory>

namespace Platform::X11 {

// The drag pasteboard of an X11 desktop: every owner change of the
// "XdndSelection" selection is a change, and the drag's "text/uri-list" gives
// its items, one file URL each. X11 has no general file promises (the direct
// save protocol is not read), so there are never promise receivers.
// Main thread only: the watcher lives there.
class X11Pasteboard : public Pasteboard {
public:
    explicit X11Pasteboard(std::shared_ptr<DragWatcher> watcher);

    qint64 changeCount() const override;
    QStringList types() const override;
    QList<PasteboardItem> items() const override;
    QVariant propertyList(const QString& type) const override;
    QList<std::shared_ptr<PromiseReceiver>> promiseReceivers() const override;

private:
    std::shared_ptr<DragWatcher> m_watcher;
};

} // namespace Platform::X11
