#pragma once

#include "Holdra/Shelf/ShelfItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QMimeData;

namespace Holdra {

// One thing dropped (or pasted) on the shelf.
struct Incoming {
    enum class Kind { file, text, image, link };

    Kind kind = Kind::text;
    QUrl url;          // file: its file URL; link: the address
    QString text;      // text: exactly as it came, not trimmed
    QByteArray image;  // image: PNG or TIFF bytes as they came

    static Incoming file(const QUrl& url) { return {Kind::file, url, {}, {}}; }
    static Incoming words(const QString& text) { return {Kind::text, {}, text, {}}; }
    static Incoming picture(const QByteArray& bytes) { return {Kind::image, {}, {}, bytes}; }
    static Incoming link(const QUrl& url) { return {Kind::link, url, {}, {}}; }

    friend bool operator==(const Incoming&, const Incoming&) = default;

    // What a drop carries for the shelf: its files, and nothing else, when
    // it has any; else one text, picture or link, by the rules of which wins.
    static QList<Incoming> read(const QMimeData& drop);
    // The file URLs of a drop, in order.
    static QList<QUrl> fileURLs(const QMimeData& drop);
    // The text as a link when it is nothing but an http or https address of a site.
    static std::optional<QUrl> webAddress(const QString& text);
    // The address a link file (an XML property list with a "URL" string) holds.
    static std::optional<QUrl> weblocAddress(const QUrl& file);
    // The contents of such a link file for an address.
    static QByteArray weblocContents(const QUrl& address);

    // The MIME types of a drag of files, of promised files (the X direct-save
    // protocol), and everything the shelf's drop area accepts.
    static const QStringList& fileTypes();
    static const QStringList& promiseTypes();
    static const QStringList& droppableTypes();
    // A drag of files carries file URLs or a promised file; a link out of a
    // browser travels as a URI list too, and is not one.
    static bool isFileDrag(const QMimeData& drop);

    // What dragging an item off the shelf carries: its file URL first, and
    // for a kept text its words, for a kept link its address as well.
    static std::unique_ptr<QMimeData> dragData(const ShelfItem& item, const QUrl& file);
};

} // namespace Holdra
