#pragma once

#include <QString>

namespace Platform {

// How TextRecognizer reads a picture. The defaults suit screenshots and
// photos of printed English text.
struct TextRecognitionOptions {
    // Tesseract language codes joined by "+" ("eng", "eng+deu"). Each needs
    // its traineddata file (Debian: tesseract-ocr-<code>).
    QString languages = QStringLiteral("eng");
    // Lines the engine is less sure of than this (0 to 100) are dropped.
    // Tesseract reads texture in photos as short lines of junk with low
    // confidence; real text, even small, scores far above this.
    double minimumConfidence = 45;
    // Pixels per inch the engine assumes. Screenshots have no meaningful
    // resolution; without one Tesseract guesses and complains.
    int resolution = 96;
};

} // namespace Platform
