#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

namespace Platform {

// One promise of a drag: the sending program writes the promised file(s) only
// when the receiver asks, into a folder the receiver names.
class PromiseReceiver {
public:
    // Called once per promised file, from any thread: the file's URL, or an
    // error text (and an empty URL) when the sender failed to write it.
    using Reader = std::function<void(const QUrl& file, const QString& error)>;
    // Called from any thread each time the sender makes headway on the files
    // still coming: bytes written into the folder, or handed over for us to
    // write. Reads of the folder by anyone are none.
    using Headway = std::function<void()>;

    // The longest a receipt may last from the ask, however steadily the
    // sender makes headway: a large member extracted from a solid archive
    // onto a slow disk takes minutes, never an hour.
    static constexpr double longestSeconds = 3600.0;

    virtual ~PromiseReceiver() = default;

    // The type names of the promised files; may be empty when the sender did not say.
    virtual QStringList fileTypes() const = 0;
    // Asks the sender for its files, to be written inside the folder. Returns
    // at once; the reader is called as files arrive, possibly never, and the
    // headway (when given) as the sender makes some.
    virtual void receive(const QUrl& folder, Reader reader, Headway headway) = 0;
    void receive(const QUrl& folder, Reader reader) { receive(folder, std::move(reader), {}); }
    // Gives up a receipt still under way (whoever waits has stopped waiting):
    // a file still coming is cut off and what came of it removed, and the
    // reader hears why. Nothing when no receipt is under way. Call on the
    // thread receive() was called on.
    virtual void stop() = 0;
};

} // namespace Platform
