#include "Platform/Pdf/PdfDocument.h"

#include "Platform/Pdf/PdfLimits.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/RegularFile.h"

#include <QFile>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include <cmath>

namespace Platform {

struct PdfDocument::Data {
    // processMemoryFile reads from this buffer for the document's whole life.
    QByteArray bytes;
    std::shared_ptr<QPDF> qpdf;
    PdfOpenState state = PdfOpenState::unreadable;
    std::optional<QString> password;
    std::vector<std::shared_ptr<Data>> sources;
    std::shared_ptr<Data> encryptionSource;
};

namespace {

std::shared_ptr<QPDF> quietQpdf()
{
    auto pdf = QPDF::create();
    pdf->setSuppressWarnings(true);
    return pdf;
}

std::optional<QPDFPageObjectHelper> pageAt(QPDF& pdf, int index)
{
    try {
        const auto& all = pdf.getAllPages();
        if (index < 0 || index >= static_cast<int>(all.size()))
            return std::nullopt;
        return QPDFPageObjectHelper(all[static_cast<size_t>(index)]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QRectF> rectangle(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return std::nullopt;
    const auto r = box.getArrayAsRectangle();
    const double x0 = std::min(r.llx, r.urx), x1 = std::max(r.llx, r.urx);
    const double y0 = std::min(r.lly, r.ury), y1 = std::max(r.lly, r.ury);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return std::nullopt;
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

PdfDocument::PdfDocument() : d(std::make_shared<Data>())
{
    d->qpdf = quietQpdf();
    d->qpdf->emptyPDF();
    d->state = PdfOpenState::opened;
}

PdfDocument::PdfDocument(std::shared_ptr<Data> data) : d(std::move(data)) {}

namespace {

// Opens the document from `process`, which hands qpdf its input, and sorts
// qpdf's failures into the open states.
template <typename Process>
PdfOpenState processInto(std::shared_ptr<QPDF>& qpdf, const std::optional<QString>& password, Process process)
{
    PdfOpenState state = PdfOpenState::unreadable;
    try {
        const QByteArray utf8 = password ? password->toUtf8() : QByteArray();
        process(password ? utf8.constData() : nullptr);
        // A page tree that cannot be walked makes the file useless.
        (void)qpdf->getAllPages();
        state = PdfOpenState::opened;
    } catch (const QPDFExc& e) {
        state = e.getErrorCode() == qpdf_e_password ? PdfOpenState::locked : PdfOpenState::unreadable;
    } catch (const std::exception&) {
        state = PdfOpenState::unreadable;
    }
    if (state != PdfOpenState::opened)
        qpdf.reset();
    return state;
}

} // namespace

PdfDocument PdfDocument::open(const QByteArray& bytes, const std::optional<QString>& password)
{
    auto data = std::make_shared<Data>();
    data->bytes = bytes;
    data->qpdf = quietQpdf();
    data->password = password;
    data->state = processInto(data->qpdf, password, [&](const char* secret) {
        data->qpdf->processMemoryFile("document", data->bytes.constData(), static_cast<size_t>(data->bytes.size()),
                                      secret);
    });
    return PdfDocument(std::move(data));
}

PdfDocument PdfDocument::openFile(const QString& path, const std::optional<QString>& password)
{
    auto data = std::make_shared<Data>();
    data->qpdf = quietQpdf();
    data->password = password;
    const int fd = RegularFile::openForReading(path);
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        data->qpdf.reset();
        return PdfDocument(std::move(data));
    }
    data->state = processInto(data->qpdf, password, [&](const char* secret) {
        // qpdf owns the file from here and closes it with the document.
        data->qpdf->processFile(QFile::encodeName(path).constData(), file, true, secret);
    });
    return PdfDocument(std::move(data));
}

PdfOpenState PdfDocument::state() const { return d->state; }

bool PdfDocument::isEncrypted() const { return d->qpdf && d->qpdf->isEncrypted(); }

std::optional<QString> PdfDocument::password() const { return d->password; }

int PdfDocument::pageCount() const
{
    if (!d->qpdf)
        return 0;
    try {
        const size_t count = d->qpdf->getAllPages().size();
        return static_cast<int>(std::min<size_t>(count, PdfLimits::maxPages));
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<QRectF> PdfDocument::cropBox(int index) const
{
    if (!d->qpdf)
        return std::nullopt;
    auto page = pageAt(*d->qpdf, index);
    if (!page)
        return std::nullopt;
    try {
        if (auto crop = rectangle(page->getCropBox()))
            return crop;
        if (auto media = rectangle(page->getMediaBox()))
            return media;
    } catch (const std::exception&) {
    }
    // Readers take a page without a usable box as US Letter.
    return QRectF(0, 0, 612, 792);
}

int PdfDocument::rotation(int index) const
{
    if (!d->qpdf)
        return 0;
    auto page = pageAt(*d->qpdf, index);
    if (!page)
        return 0;
    try {
        auto rotate = page->getAttribute("/Rotate", false);
        if (!rotate.isNumber())
            return 0;
        const double value = rotate.getNumericValue();
        if (!std::isfinite(value))
            return 0;
        const long long degrees = std::llround(value);
        if (degrees % 90 != 0)
            return 0;
        return static_cast<int>(((degrees % 360) + 360) % 360);
    } catch (const std::exception&) {
        return 0;
    }
}

QSizeF PdfDocument::displayedSize(int index) const
{
    const auto crop = cropBox(index);
    if (!crop)
        return {};
    if (rotation(index) % 180 != 0)
        return {crop->height(), crop->width()};
    return crop->size();
}

namespace {

// How every document is written: object streams, compressed streams, and the
// protection of the document it came from.
void setUpWriter(QPDFWriter& writer, QPDF& pdf, QPDF* encryptionSource, bool recompress)
{
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    // qpdf drops the protection by itself once streams are unpacked for
    // recompression; it is copied over explicitly instead.
    if (encryptionSource && encryptionSource->isEncrypted())
        writer.copyEncryptionParameters(*encryptionSource);
    else if (pdf.isEncrypted())
        writer.copyEncryptionParameters(pdf);
    if (recompress) {
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setRecompressFlate(true);
    }
}

} // namespace

QByteArray PdfDocument::bytes(bool recompress) const
{
    if (!d->qpdf)
        return {};
    try {
        QPDFWriter writer(*d->qpdf);
        writer.setOutputMemory();
        setUpWriter(writer, *d->qpdf, d->encryptionSource ? d->encryptionSource->qpdf.get() : nullptr, recompress);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        if (!buffer || buffer->getSize() == 0)
            return {};
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// Hands what qpdf writes to a descriptor, keeping the system's error of a
// write that failed; qpdf is then stopped by an exception.
class DescriptorSink : public Pipeline {
public:
    explicit DescriptorSink(int fd) : Pipeline("descriptor", nullptr), m_fd(fd) {}

    void write(unsigned char const* data, size_t length) override
    {
        m_error = Descriptor::writeAll(m_fd, reinterpret_cast<const char*>(data), length);
        if (m_error != 0)
            throw std::runtime_error("the document could not be written");
    }
    void finish() override {}

    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

} // namespace

bool PdfDocument::writeTo(int fd, bool recompress, int* error) const
{
    if (error)
        *error = 0;
    if (!d->qpdf)
        return false;
    DescriptorSink sink(fd);
    try {
        QPDFWriter writer(*d->qpdf);
        writer.setOutputPipeline(&sink);
        setUpWriter(writer, *d->qpdf, d->encryptionSource ? d->encryptionSource->qpdf.get() : nullptr, recompress);
        writer.write();
        return true;
    } catch (const std::exception&) {
        if (error)
            *error = sink.error();
        return false;
    }
}

QPDF& PdfDocument::qpdf() const { return *d->qpdf; }

std::vector<QPDFPageObjectHelper> PdfDocument::pages() const
{
    std::vector<QPDFPageObjectHelper> result;
    if (!d->qpdf)
        return result;
    try {
        for (const auto& page : d->qpdf->getAllPages()) {
            if (result.size() >= static_cast<size_t>(PdfLimits::maxPages))
                break;
            result.emplace_back(page);
        }
    } catch (const std::exception&) {
    }
    return result;
}

void PdfDocument::keepAlive(const PdfDocument& source)
{
    if (source.d != d)
        d->sources.push_back(source.d);
}

void PdfDocument::inheritEncryption(const PdfDocument& source)
{
    if (source.d != d)
        d->encryptionSource = source.d;
}

} // namespace Platform
