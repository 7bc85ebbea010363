#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace Platform {

class WrittenTree;

// The freedesktop trash ("the bin"), written by our own hand so that every
// step is bounded and every failure has a reason: the record is claimed
// first under a free name, then the item moves beside it.
struct Trash {
    // Moves the item to the bin and gives where it now lies, so that undo can
    // move it back; none when it could not be moved, with the reason in
    // words when asked. Never waits on anything: a bin it cannot write to
    // fails at once.
    static std::optional<QString> move(const QString& path, QString* why = nullptr);
    // The same for a path as the system's bytes, whatever their encoding: a
    // name that is not UTF-8 goes to the bin as it is, and its record keeps
    // its bytes escaped, as the standard asks.
    static std::optional<QByteArray> move(const QByteArray& path, QString* why = nullptr);
    // Moves an item back from the bin to the place it came from and drops its
    // record. Fails, leaving the item in the bin, rather than replace
    // something that now stands there.
    static bool restore(const QString& trashedPath, const QString& originalPath);
    // The same for paths as the system's bytes, whatever their encoding.
    static bool restore(const QByteArray& trashedPath, const QByteArray& originalPath);
    // Where an item the bin took lies once undo has tried to put it back.
    struct PutBack {
        enum class Outcome {
            back,        // at its place again, its record gone
            placeTaken,  // in the bin: something else stands at its place
            folderGone,  // in the bin: the folder it came from is gone
            refused,     // in the bin: the system refused the way back
            renamed,     // in the bin under a name given it since
            changed,     // in the bin: it has been changed there since
            moving,      // in the bin: renames there kept moving it as undo took it out
            unsettled,   // met nowhere while things kept moving in the bin: it may lie there
            gone,        // no longer in the bin: deleted, or taken out
        };
        Outcome outcome = Outcome::gone;
        QByteArray lies;  // where it lies in the bin, when it does
    };
    // Puts the item the bin took to `trashedPath` back at `originalPath`
    // (paths as the system's bytes), only while it is that item: `binned` is
    // how it stood there once it had come (WrittenTree::standing tells it by
    // its device and inode and, for a file, its size and times); without it,
    // whatever lies at that name is taken for it. It is looked at, moved and
    // looked at again through the folders' descriptors, so another put in
    // its place meanwhile is never taken for it: that stays in the bin.
    // Never over what stands at its place. An item no longer at that name,
    // or changed there, is looked for in the bin (TrashSearch), and at its
    // place, by what it is: it is said to be gone only when a look during
    // which nothing moved in the bin met it nowhere. One met again at that
    // name as it was is tried again, a few times.
    static PutBack putBack(const QByteArray& trashedPath, const QByteArray& originalPath, const WrittenTree* binned);
    // The same for many items at once, each where it went in the order
    // asked: those not at their names are looked for in one search of each
    // bin, so the work grows with the bin and the items, never with their
    // product.
    struct PutBackItem {
        QByteArray trashedPath;
        QByteArray originalPath;
        const WrittenTree* binned = nullptr;
    };
    static QList<PutBack> putBack(const QList<PutBackItem>& items);
    // Moves an item back to the place its record names.
    static bool restore(const QString& trashedPath);
    // Whether the path is an item lying in a bin with its record beside it.
    static bool holds(const QString& path);
    // The place an item's record names; none without a readable record.
    static std::optional<QString> recordedPlace(const QString& trashedPath);

    // The longest name, in bytes, an item gets in the bin: its record's
    // name adds ".trashinfo" and the file system allows 255 bytes.
    static constexpr int longestName = 240;
};

} // namespace Platform
