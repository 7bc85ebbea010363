#pragma once

#include "Platform/Text/TextEngine.h"

#include <tesseract/baseapi.h>

namespace Platform {

// TextEngine over one TessBaseAPI.
class TesseractEngine final : public TextEngine {
public:
    TesseractEngine() = default;
    ~TesseractEngine() override;
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // Loads the model; false when the languages' data is missing.
    bool start(const char* languages);

    void setPicture(const QImage& rgb888, bool singleLine, int resolution) override;
    QList<QRectF> lineBoxes() override;
    std::optional<QList<RecognizedLine>> readLines() override;
    void clear() override;

private:
    tesseract::TessBaseAPI m_api;
    bool m_started = false;
};

} // namespace Platform
