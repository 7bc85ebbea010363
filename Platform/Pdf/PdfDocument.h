#pragma once

#include "Platform/Pdf/Qpdf.h"
#include "Platform/Pdf/PdfOpenState.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>


namespace Platform {

// A PDF document as qpdf holds it: the form in which documents are built,
// changed and written. Copies share one document (like a reference), so an
// operation that makes a new document never touches the one it was given.
//
// qpdf is not thread-safe for one document: a document is used by one thread
// at a time. Every qpdf exception stays in here; failures come back as
// states, empty values or false.
class PdfDocument {
public:
    // A new, empty document with no pages.
    PdfDocument();

    // Reads a document from its bytes. A locked document opens only with
    // its password; a document whose owner password alone is set opens
    // without one, as readers show it.
    static PdfDocument open(const QByteArray& bytes, const std::optional<QString>& password = std::nullopt);
    // The same, reading from the file as the document is used instead of
    // holding all of it in memory: the file must stay unchanged while the
    // document lives. Unreadable when the path is not a regular file.
    static PdfDocument openFile(const QString& path, const std::optional<QString>& password = std::nullopt);

    PdfOpenState state() const;
    bool isOpen() const { return state() == PdfOpenState::opened; }
    // True when the file is encrypted (with or without an open password).
    bool isEncrypted() const;
    // The password that opened it, if one was given.
    std::optional<QString> password() const;

    // Number of pages, at most PdfLimits::maxPages.
    int pageCount() const;
    // The page's crop box in its own user space (media box when it has none).
    std::optional<QRectF> cropBox(int index) const;
    // The page's rotation in degrees: 0, 90, 180 or 270.
    int rotation(int index) const;
    // The crop box's size, width and height exchanged for quarter turns;
    // an invalid size when there is no such page.
    QSizeF displayedSize(int index) const;

    // The document as PDF bytes, with object streams and compressed streams;
    // an encrypted document keeps its encryption. With recompress set, every
    // Flate stream is unpacked and packed again, which often saves bytes.
    // Empty when it cannot be written.
    QByteArray bytes(bool recompress = false) const;
    // The same written to the descriptor, from where it stands, instead of
    // memory: for documents too large to hold twice. False when it cannot be
    // written; `error` (when given) then gets the system's error of the
    // write that failed, or 0 when the document itself could not be.
    bool writeTo(int fd, bool recompress = false, int* error = nullptr) const;

    // The underlying qpdf document and its pages, for building. Only valid
    // for an open document.
    QPDF& qpdf() const;
    std::vector<QPDFPageObjectHelper> pages() const;

    // Pages copied from another document read their data from it until this
    // one is written, so the source must live as long as this document.
    void keepAlive(const PdfDocument& source);

    // When written, this document is protected as the source is (same
    // passwords and permissions); a source without protection changes nothing.
    void inheritEncryption(const PdfDocument& source);

    // True when both handles share one document.
    bool sameAs(const PdfDocument& other) const { return d == other.d; }

private:
    struct Data;
    explicit PdfDocument(std::shared_ptr<Data> data);
    std::shared_ptr<Data> d;
};

} // namespace Platform
