#pragma once

#include "Platform/Pdf/PdfReader.h"

#include <QString>

namespace Leafrin {

// Reads the words of scanned pages by text recognition (Tesseract, English).
struct ScanReader {
    static constexpr int longestSide = 2400;

    // The first `pages` pages drawn at 2400 pixels and read: a page's lines
    // joined by "\n", pages with words joined by "\n\n". Pages that do not
    // draw or hold nothing readable are left out; empty when none has words.
    static QString readScan(const Platform::PdfReader& reader, int pages);
};

} // namespace Leafrin
