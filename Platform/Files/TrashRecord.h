#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Platform {

// The ".trashinfo" record that stands beside each item in a freedesktop
// trash: where the item came from and when it was thrown away.
struct TrashRecord {
    // The record's text: the path percent-encoded (slashes kept), the time
    // as local "YYYY-MM-DDThh:mm:ss".
    static QByteArray text(const QString& recordedPath, const QDateTime& deleted);
    // The same for a path as the system's bytes, whatever their encoding.
    static QByteArray text(const QByteArray& recordedPath, const QDateTime& deleted);
    // The path a record names, decoded. Reads both the standard escaped form
    // and the raw form some writers leave (a path with spaces or letters
    // outside ASCII in it as they stand). None when the text has no
    // "[Trash Info]" group with a Path.
    static std::optional<QString> path(const QByteArray& text);
};

} // namespace Platform
