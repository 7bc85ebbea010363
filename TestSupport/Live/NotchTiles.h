#pragma once

// Where the real program's island puts the tile of a job, worked out by the
// program's own ranking: the island opens with its tiles in this order
// whatever the files' contents say.
#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <optional>

namespace TestSupport {

// A point in the picture of the tile whose job is `job` ("leafrin.shrink"),
// in the notch panel's own coordinates, above the tile's words and ways, on
// the island opened for the files; none when the island has no such tile.
std::optional<QPoint> notchTileOf(const QString& job, const QList<QUrl>& files);
// The same for the tile at a place (0 is the first), whatever its job.
std::optional<QPoint> notchTileAt(int index, const QList<QUrl>& files);

} // namespace TestSupport
