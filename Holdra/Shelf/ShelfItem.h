#pragma once

#include "Platform/Pasteboard/PasteboardItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Holdra {

// What a thing on the shelf is. The user's own files and folders are always
// file or folder, whatever their type; text, image and link begin as files the
// shelf keeps itself. Whose file an item is, is told by ShelfItem::kept.
enum class ItemKind { file, folder, text, image, link };

struct ItemKinds {
    // The stored word: "file", "folder", "text", "image", "link".
    static QString raw(ItemKind kind);
    static std::optional<ItemKind> from(const QString& raw);
    // The symbol drawn for an item of the kind that has no picture.
    static QString symbol(ItemKind kind);
};

// One thing on the shelf.
struct ShelfItem {
    // An id as the list file and the folder names write it: upper case, no braces.
    static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    QUuid id;                // also names its thumbnail, and a kept snippet's folder
    ItemKind kind = ItemKind::file;
    QString name;            // the file's name as last seen, extension included
    QString detail;          // the line under the name while the item is present
    QByteArray bookmark;     // finds the file again after a rename or move (FileBookmark)
    QString path;            // absolute path where the file was last found
    bool kept = false;       // the file belongs to the shelf (snippets, promised files)
    QString fingerprint;     // for kept snippets: what makes two drops the same thing
    bool missing = false;    // worked out afresh on every look; never stored
    bool looking = false;    // a search for where it went is under way; never stored
    // Keys a newer version wrote that this one does not know: written back as they came.
    QJsonObject extra;

    // Where the item's path can be trusted: neither gone nor being looked for.
    bool present() const { return !missing && !looking; }

    // The name the shelf shows: kept items without their extension.
    QString title() const;
    // The line under the title.
    QString subtitle() const;
    // What dragging the item off the shelf carries, given its file: the
    // file's URL first; a kept text adds its words, a kept link its address
    // (as a URL, then as plain text).
    Platform::PasteboardItem pasteboardItem(const QUrl& file) const;

    friend bool operator==(const ShelfItem&, const ShelfItem&) = default;
};

} // namespace Holdra
