#pragma once

#include "Platform/Pasteboard/PasteboardItem.h"
#include "Platform/Pasteboard/PromiseReceiver.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <memory>

namespace Platform {

// A pasteboard as the catcher reads it: the drag's own pasteboard while files
// are dragged, or an in-memory one in tests and self-checks. Reading may
// happen on any thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Rises every time the contents are replaced; a new drag always raises it,
    // a click or a window move never does.
    virtual qint64 changeCount() const = 0;
    // Every type that some item or property list carries, each once, in order.
    virtual QStringList types() const = 0;
    virtual QList<PasteboardItem> items() const = 0;
    // The property list stored under a type (a list of strings for the older
    // promise form); invalid when there is none.
    virtual QVariant propertyList(const QString& type) const = 0;
    // The promises of the drag, one receiver per promise, in pasteboard order.
    virtual QList<std::shared_ptr<PromiseReceiver>> promiseReceivers() const = 0;

    // The file URLs on a pasteboard, in its order: items carrying a file URL
    // that is a valid local-file URL. Text, web links and promises give none.
    static QList<QUrl> fileURLs(const Pasteboard& on);
};

} // namespace Platform
