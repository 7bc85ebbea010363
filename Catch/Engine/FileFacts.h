#pragma once

#include "Catch/Engine/Picture.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Catch {

// What the island shows of the caught files: a name line, a facts line, the
// total size, a picture and, for a photo, its subject cut out.
struct FileFacts {
    QString name;
    QString line;
    qint64 bytes = 0;
    QString ext;         // the first file's extension, lower-cased
    Picture picture;
    Picture cutout;
    bool isImage = false;
    // When the picture is only a symbol: the desktop's icon names for the
    // file's type, for the main thread to draw from the icon theme.
    QStringList iconNames;

    // At once, from names, types and sizes only: what the island can show the
    // moment it opens. Promised files (stand-ins) show a line that says so.
    static FileFacts quick(const QList<QUrl>& files, bool promised);
    // The full facts: pictures, the cut-out, picture sizes, page counts, item
    // counts, a folder's total size and a video's length. Starts from the
    // quick facts and never fails: what cannot be read stays as they had it.
    // Runs on the thread pool.
    static QFuture<FileFacts> load(const QList<QUrl>& files, const FileFacts& into);
    // The same, on the calling thread (a worker's).
    static FileFacts loaded(const QList<QUrl>& files, const FileFacts& into);
    // All but the cut-out, which takes far longer than the rest: what the
    // tiles' previews wait for. A photo is decoded once, shrunk on load.
    static FileFacts previewed(const QList<QUrl>& files, const FileFacts& into);
    // The facts with the cut-out of their picture added, for a photo.
    static FileFacts withCutout(const FileFacts& facts);
    // The longest side of a photo's picture.
    static constexpr int photoSide = 520;

    // "Photo", "PDF", "Video", "Sound", "Archive", "Folder(s)" or "File", by the first file.
    static QString kindWord(const QList<QUrl>& files);
    // The subject of a picture on a transparent background, or none.
    static Picture cutoutOf(const QImage& picture);
    // The sizes of the items added up, folders by everything inside them.
    static qint64 totalBytes(const QList<QUrl>& of);
    // One item's size; a folder's is the sum of the first itemLimit items inside.
    static qint64 bytesIn(const QUrl& item, int itemLimit = folderItemLimit);
    static constexpr int folderItemLimit = 50'000;

    // The texts, the size and the very same pictures; the extension and the
    // image flag follow from the rest and are not compared.
    friend bool operator==(const FileFacts& a, const FileFacts& b)
    {
        return a.name == b.name && a.line == b.line && a.bytes == b.bytes && a.picture == b.picture &&
               a.cutout == b.cutout;
    }
};

} // namespace Catch
