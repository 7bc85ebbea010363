#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace Platform {

// One freedesktop trash folder: "files/" holds the thrown-away items and
// "info/" a record for each. Items on the home file system go to the home
// trash in the data folder; items on another volume go to that volume's own
// trash at its top, so nothing is copied between disks.
struct TrashBin {
    QString folder;  // ".../Trash", "<top>/.Trash/<uid>" or "<top>/.Trash-<uid>"
    QString top;     // a volume's top; empty for the home trash

    QString files() const { return folder + QStringLiteral("/files"); }
    QString info() const { return folder + QStringLiteral("/info"); }
    // The path a record keeps for an item: absolute in the home trash,
    // relative to the top in a volume's trash (the volume may be mounted
    // elsewhere next time).
    QString recordedPath(const QString& absolutePath) const;
    // The same for a path as the system's bytes, whatever their encoding.
    QByteArray recordedPath(const QByteArray& absolutePath) const;
    // The absolute path a recorded path stands for.
    QString absolutePath(const QString& recordedPath) const;

    // "<data home>/Trash".
    static TrashBin home();
    // The bin for an item at this absolute path, as the system's bytes
    // whatever their encoding (it must exist), its folders made
    // when missing; none, with the reason in words, when there is no bin it
    // may use.
    static std::optional<TrashBin> forItem(const QByteArray& path, QString* why = nullptr);
    // A volume's bin: "<top>/.Trash/<uid>" when "<top>/.Trash" is a real
    // folder (not a link) with the sticky bit, else "<top>/.Trash-<uid>",
    // which must be a real folder of ours when it is there already. None
    // when neither may be used.
    static std::optional<TrashBin> onVolume(const QString& top);
    // The bin that holds an item lying in its "files/" folder with a record
    // in "info/"; none for anything else.
    static std::optional<TrashBin> holding(const QString& trashedPath);
    // The bin whose "files/" folder the path (as the system's bytes) lies
    // in, told by the path alone: the home bin's, or a volume's
    // ".Trash-<uid>" or ".Trash/<uid>". Whatever stands there now, and
    // whether the bin is there at all: a place the bin gave an item is known
    // for one also once the bin was emptied.
    static std::optional<TrashBin> named(const QByteArray& trashedPath);
};

} // namespace Platform
