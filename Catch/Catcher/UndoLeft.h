#pragma once

#include <QList>
#include <QUrl>

namespace Catch {

// What an undo did not take back, and why, so nobody is told "everything's
// as it was" when it is not.
struct UndoLeft {
    // An item undo took to the bin while another program changed it, and
    // could not put back, because that program has put another in its place
    // since: it lies in the bin, at `place` (the bin may have given it
    // another name).
    struct InBin {
        QUrl file;
        QUrl place;

        friend bool operator==(const InBin&, const InBin&) = default;
    };

    // Could not be moved back or to the bin: still where the job left them.
    QList<QUrl> stuck;
    // No longer what the job made (another program wrote into it or put
    // another file in its place): left where they are, on purpose.
    QList<QUrl> changed;
    // Changed as they went to the bin, and not put back: in the bin.
    QList<InBin> inBin;

    bool isEmpty() const { return stuck.isEmpty() && changed.isEmpty() && inBin.isEmpty(); }
    // Every item left, where it lies now: the stuck first, then the
    // changed, then those in the bin at their places there.
    QList<QUrl> all() const
    {
        QList<QUrl> items = stuck + changed;
        for (const InBin& item : inBin)
            items.append(item.place);
        return items;
    }

    friend bool operator==(const UndoLeft&, const UndoLeft&) = default;
};

} // namespace Catch
