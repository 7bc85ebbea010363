#pragma once

#include "Holdra/Shelf/ShelfItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace Holdra {

// The content of "items.json": the shelf's list between launches.
//
// Written whole, as pretty-printed UTF-8 JSON with sorted keys, every item
// with all eight keys ("missing" is never written). Read leniently: a bad
// entry is dropped on its own, a repeated id keeps its first entry, and only
// a file whose top level is not an object with an "items" array is
// unreadable as a whole.
//
// An entry that is an object but cannot be read as an item (say, a kind that
// a newer version added) is carried: kept as it was and written back after
// the items, so the files it points at are never taken for left-overs.
// Top-level keys it does not know, and the version a newer program wrote,
// are kept too, so saving here never loses what that program stored.
struct ShelfFile {
    static constexpr int currentVersion = 1;
    int version = currentVersion;
    QJsonObject extra;
    QList<ShelfItem> items;
    QList<QJsonObject> carried;

    QByteArray encoded() const;
    // None when the file is unreadable as a whole.
    static std::optional<ShelfFile> decoded(const QByteArray& bytes);
};

} // namespace Holdra
