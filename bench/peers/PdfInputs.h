#pragma once

#include <QString>

namespace Peers {

// The PDF documents the PDF jobs are measured on, each drawn here.
struct PdfInputs {
    // 19 photos of 2 MP, one a page, and a page of text.
    static void writePhotoPages(const QString& path);
    // `pages` pages, each holding one 12 MP photo stored as the camera's
    // JPEG (about 0.95 MB each), as scans and photo reports are made.
    static void writeCameraPhotos(const QString& path, int pages);
    // `pages` pages of text, each with a picture of its own above the text,
    // as a report or a manual is made.
    static void writeTextAndPictures(const QString& path, int pages);
};

} // namespace Peers
