#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <variant>

class QMimeData;

namespace Lexmond {

// Which picture the grabber reads of what it is given: files opened with
// the tool, or a drop of files or picture data.
struct PictureChoice {
    // A local file of a picture type.
    static bool isPicture(const QUrl& file);
    // The first picture among the files, else the first file (to be said
    // that it will not open). The files must not be empty.
    static QUrl among(const QList<QUrl>& files);
    // A drop of local files holds the first picture among them, or nothing
    // when none is one, whatever data comes with them. Otherwise it holds its
    // PNG data, else its TIFF data, else nothing.
    static std::variant<std::monostate, QUrl, QByteArray> inDrop(const QMimeData& data);
};

} // namespace Lexmond
