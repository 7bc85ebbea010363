#pragma once

#include "Platform/Pdf/PdfDocument.h"

#include <QUrl>
#include <QUuid>

namespace Leafrin {

// One entry of the merge list: a PDF, or a picture made into a one-page PDF.
struct MergeItem {
    QUuid id = QUuid::createUuid();
    QUrl url;
    Platform::PdfDocument document;
    bool isImage = false;
    qint64 byteSize = 0;  // bytes read for a PDF, size on disk for a picture

    // "Image · 2.1 MB" or "3 pages · 400 KB"
    QString summary() const;
};

} // namespace Leafrin
