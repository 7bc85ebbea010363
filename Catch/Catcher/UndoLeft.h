#pragma once

#include <QList>
#include <QUrl>

namespace Catch {

// What an undo did not take back, and why, so nobody is told "everything's
// as it was" when it is not.
struct UndoLeft {
    // Could not be moved back or to the bin: still where the job left them.
    QList<QUrl> stuck;
    // No longer what the job made (another program wrote into it or put
    // another file in its place): left where they are, on purpose.
    QList<QUrl> changed;

    bool isEmpty() const { return stuck.isEmpty() && changed.isEmpty(); }
    // Every item left, the stuck first.
    QList<QUrl> all() const { return stuck + changed; }

    friend bool operator==(const UndoLeft&, const UndoLeft&) = default;
};

} // namespace Catch
