#pragma once

#include "Platform/Pdf/PdfOpenState.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

class PdfPages;

// A PDF opened for reading with poppler (through the kesp-pdf module, see
// PdfModule): pages drawn to pictures and the words of a page. poppler keeps
// state per document that is not safe to share, so a reader belongs to the
// thread that opened it: open one reader per thread from the same bytes.
class PdfReader {
public:
    // Reads a document from its bytes, unlocking it with the password when
    // one is given. Unreadable, with problem() saying why, when the PDF
    // module is missing.
    static PdfReader open(const QByteArray& bytes, const std::optional<QString>& password = std::nullopt);

    PdfReader(PdfReader&&) noexcept;
    PdfReader& operator=(PdfReader&&) noexcept;
    ~PdfReader();

    PdfOpenState state() const { return m_state; }
    bool isOpen() const { return m_state == PdfOpenState::opened; }
    // Why no PDF can be read at all (the PDF module is missing); empty when
    // the module is there, whatever became of this document.
    const QString& problem() const { return m_problem; }

    // Number of pages, at most PdfLimits::maxPages.
    int pageCount() const;
    // The page's crop box size in points, width and height exchanged for
    // pages turned a quarter; an invalid size when there is no such page.
    QSizeF displayedSize(int index) const;
    // The page drawn upright (its crop box, its rotation applied) onto white,
    // stretched to exactly this many pixels, as an opaque 32-bit picture. None when there is no such page,
    // the size is outside PdfLimits, or drawing fails.
    std::optional<QImage> render(int index, QSize pixels) const;
    // The words of the page in reading order: words of a line joined by
    // spaces, lines by "\n". Empty when it has none.
    QString text(int index) const;

private:
    PdfReader() = default;
    std::unique_ptr<PdfPages> m_document;
    PdfOpenState m_state = PdfOpenState::unreadable;
    QString m_problem;
};

} // namespace Platform
