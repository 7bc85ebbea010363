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
    // Called from any thread each time the sender makes headway on a file
    // (a piece of it came, or was written): a wait for the files counts
    // from the last headway, so a slow sender that keeps going is not cut off.
    using Progress = std::function<void()>;

    virtual ~PromiseReceiver() = default;

    // The type names of the promised files; may be empty when the sender did not say.
    virtual QStringList fileTypes() const = 0;
    // Asks the sender for its files, to be written inside the folder. Returns
    // at once; the reader is called as files arrive, possibly never, and
    // progress (which may be empty) as the sender makes headway.
    virtual void receive(const QUrl& folder, Reader reader, Progress progress) = 0;
};

} // namespace Platform
