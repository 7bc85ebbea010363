#pragma once

#include <QString>

#include <functional>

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
    // A page of text, then 19 photos of 2400 × 1800 as phones and scanners
    // make them, each the JPEG as it was made (quality 90, 2 × 2 chroma
    // subsampling, 300 dpi) filling an A4 page turned sideways. The photos
    // are drawn by ImageMagick's `convert` (the program `tool` finds): a
    // plasma fractal over a gradient, a few filled shapes, light sensor
    // noise and a 0.45 px blur. Gives why it could not be written, or
    // nothing.
    static QString writeScanLikePhotos(const QString& path, const std::function<QString(const QString&)>& tool);
};

} // namespace Peers
