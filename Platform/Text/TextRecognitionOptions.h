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
    // Tesseract reads texture in photos (grass, foliage, fabric) as lines of
    // junk scoring up to the mid fifties; printed and screen text scores 70
    // and more, and text too small to score well is read again larger.
    double minimumConfidence = 60;
    // Pixels per inch the engine assumes. Screenshots have no meaningful
    // resolution; without one Tesseract guesses and complains.
    int resolution = 96;
    // Read the picture as one line of text, without looking for a page
    // layout: for a line cut out of a larger picture.
    bool singleLine = false;
};

} // namespace Platform
