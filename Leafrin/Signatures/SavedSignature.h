#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

namespace Leafrin {

// A signature kept as a PNG file; its id is the file name with its extension.
struct SavedSignature {
    QString id;
    QUrl url;
    QImage image;
};

} // namespace Leafrin
