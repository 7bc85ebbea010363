#pragma once

#include "Platform/Pdf/PdfEngine.h"

namespace Platform {

// The PDF module's engine: documents opened with poppler-qt6.
class PopplerEngine : public PdfEngine {
public:
    PopplerEngine();

    std::unique_ptr<PdfPages> open(const QByteArray& bytes, const std::optional<QString>& password,
                                   PdfOpenState* state) override;
    std::unique_ptr<PdfPages> openFile(const QString& path, PdfOpenState* state) override;
};

} // namespace Platform
