#pragma once

#include "Platform/Pdf/PdfPages.h"

#include <memory>

namespace Poppler {
class Document;
}

namespace Platform {

// The PDF module's document: poppler's, behind the program's PdfPages.
class PopplerPages : public PdfPages {
public:
    explicit PopplerPages(std::unique_ptr<Poppler::Document> document);
    ~PopplerPages() override;

    int pageCount() const override;
    QSizeF pageSize(int index) const override;
    QImage render(int index, double dpiX, double dpiY, QRect part) const override;
    QString text(int index) const override;

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace Platform
