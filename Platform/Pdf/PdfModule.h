#pragma once

#include <QString>

namespace Platform {

class PdfEngine;

// The program's one PdfEngine, made by the kesp-pdf module the first time a
// PDF is drawn or read, so poppler is not loaded by runs that never need it.
struct PdfModule {
    // The engine, or null with *problem saying why the module is not there.
    // The engine lives as long as the process. Safe on any thread.
    static PdfEngine* engine(QString* problem = nullptr);
};

} // namespace Platform
