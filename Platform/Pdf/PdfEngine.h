#pragma once

#include "Platform/Pdf/PdfOpenState.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

class PdfPages;

// What the kesp-pdf module (poppler) offers: documents opened for drawing
// and reading words, each on white paper with smoothed lines and text.
// poppler's own complaints about damaged files stay off standard error.
// Safe on any thread.
class PdfEngine {
public:
    virtual ~PdfEngine() = default;

    // A document from its bytes, unlocked with the password when one is
    // given (as UTF-8, then as Latin-1 for older files). Null with *state
    // unreadable or locked when it does not open.
    virtual std::unique_ptr<PdfPages> open(const QByteArray& bytes, const std::optional<QString>& password,
                                           PdfOpenState* state) = 0;
    // A document read from the file itself, as the same.
    virtual std::unique_ptr<PdfPages> openFile(const QString& path, PdfOpenState* state) = 0;

    // The module, and its factory: `PdfEngine* kesp_make_pdf_engine()`, a new
    // engine the caller owns.
    static constexpr const char* module = "kesp-pdf";
    static constexpr const char* factory = "kesp_make_pdf_engine";
    using Make = PdfEngine*();
};

} // namespace Platform
