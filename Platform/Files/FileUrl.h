#pragma once

#include <QByteArray>
#include <QUrl>

namespace Platform {

// The path a local file URL names, as the bytes the system holds. A name on
// disk is any bytes, and a dropped file's URL carries them percent-encoded
// whatever their encoding; QUrl::toLocalFile() gives a QString, which turns
// bytes that are not UTF-8 into replacement characters and so names a file
// that is not there.
struct FileUrl {
    // The URL's path as the system's bytes, without a folder URL's trailing
    // slash; empty for a URL that names no local file.
    static QByteArray path(const QUrl& url);
    // A file URL for such a path: the one QUrl::fromLocalFile() gives when
    // the bytes read as text, else one that keeps them.
    static QUrl of(const QByteArray& path);
    // Whether the path reads as text: QUrl::toLocalFile() gives it as it is.
    static bool readable(const QUrl& url);
};

} // namespace Platform
