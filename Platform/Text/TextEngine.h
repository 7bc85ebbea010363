#pragma once

#include "Platform/Text/RecognizedLine.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>

namespace Platform {

// One text engine with the model of its languages loaded: what the kesp-text
// module (Tesseract 5, LSTM) offers, so that Tesseract and the libraries it
// brings (leptonica, libcurl, OpenMP) are loaded by the first page read, not
// at every start. Used by one page, on one thread, at a time; reading on the
// calling thread alone, without a team of its own. Nothing here touches a
// widget.
class TextEngine {
public:
    virtual ~TextEngine() = default;

    // The picture to look at (RGB888), read as one line or as a page laid
    // out, at `resolution` pixels per inch. The engine keeps its own copy.
    virtual void setPicture(const QImage& rgb888, bool singleLine, int resolution) = 0;
    // Where the lines of text lie, from the layout alone, in reading order.
    // The engine keeps this layout and reading goes on from it.
    virtual QList<QRectF> lineBoxes() = 0;
    // Every line the engine read, in its reading order, each with its words
    // (empty words left out); none when recognition failed.
    virtual std::optional<QList<RecognizedLine>> readLines() = 0;
    // Lets go of the picture and what was found in it; the model stays.
    virtual void clear() = 0;

    // The module, and its factory: `TextEngine* kesp_make_text_engine(const
    // char* languages)`, a new engine the caller owns for languages joined by
    // "+" ("eng", "eng+deu"), or null when their data is missing.
    static constexpr const char* module = "kesp-text";
    static constexpr const char* factory = "kesp_make_text_engine";
    using Make = TextEngine*(const char* languages);
};

} // namespace Platform
