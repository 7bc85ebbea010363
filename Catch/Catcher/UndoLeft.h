#pragma once

#include <QList>
#include <QUrl>

namespace Catch {

// What an undo did not take back, and why, so nobody is told "everything's
// as it was" when it is not.
struct UndoLeft {
    // An item that lies in the bin after the undo, at `place` (the bin may
    // have given it another name), and why it is there rather than where it
    // was. `file` is where it was, by the user's own name for it.
    struct InBin {
        enum class Why {
            // Undo took it to the bin while another program changed it, and
            // that program has put another in its place since.
            changed,
            // The job moved it to the bin, and something else stands at its
            // place now.
            placeTaken,
            // The job moved it to the bin, and the folder it came from is gone.
            folderGone,
            // The job moved it to the bin, and the system refused it the way back.
            refused,
            // The job moved it to the bin, where it has been renamed since.
            renamed,
            // The job moved it to the bin, where another program has changed
            // it since: what it is now is not what was binned.
            changedThere,
            // The job moved it to the bin, and renames there kept moving it
            // as undo took it out.
            moving,
        };

        QUrl file;
        QUrl place;
        Why why = Why::changed;

        friend bool operator==(const InBin&, const InBin&) = default;
    };

    // Could not be moved back or to the bin: still where the job left them.
    QList<QUrl> stuck;
    // No longer what the job made (another program wrote into it or put
    // another file in its place): left where they are, on purpose.
    QList<QUrl> changed;
    // In the bin, where undo could not take them from, or had to leave them.
    QList<InBin> inBin;
    // Moved to the bin by the job, and no longer there (the bin was emptied,
    // or they were taken out of it): where each was, by the user's own name.
    QList<QUrl> goneFromBin;
    // Moved to the bin by the job, and met nowhere while things kept moving
    // in the bin: they may lie there still, by a name undo could not tell.
    QList<QUrl> maybeInBin;

    bool isEmpty() const
    {
        return stuck.isEmpty() && changed.isEmpty() && inBin.isEmpty() && goneFromBin.isEmpty()
               && maybeInBin.isEmpty();
    }
    // Every item left that lies somewhere, where it lies now: the stuck
    // first, then the changed, then those in the bin at their places there.
    // What is gone from the bin, or may lie there, lies nowhere to be shown.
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
