#include "Leafrin/Compress/Compressor.h"

#include "Leafrin/Compress/ImageRewriter.h"
#include "Platform/Files/RegularFile.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Leafrin {
namespace {

// A candidate counts only when it opens again with the same pages.
bool reopens(const QByteArray& candidate, const std::optional<QString>& password, int pageCount)
{
    if (candidate.isEmpty())
        return false;
    const auto again = Platform::PdfDocument::open(candidate, password);
    return again.isOpen() && again.pageCount() == pageCount;
}

} // namespace

std::optional<QByteArray> redraw(const Platform::PdfDocument& document, const ImageFilter& filter)
{
    if (!document.isOpen())
        return std::nullopt;
    Platform::PdfDocument fresh;
    fresh.keepAlive(document);
    fresh.inheritEncryption(document);
    try {
        QPDFPageDocumentHelper helper(fresh.qpdf());
        for (const auto& page : document.pages())
            helper.addPage(page, false);
        for (auto& page : fresh.pages()) {
            auto dict = page.getObjectHandle();
            dict.removeKey("/Thumb");
            dict.removeKey("/PieceInfo");
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (fresh.pageCount() != document.pageCount())
        return std::nullopt;
    ImageRewriter::rewrite(fresh, filter);
    QByteArray bytes = fresh.bytes(true);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<CompressOutcome> compress(const QByteArray& pdf, const std::optional<QString>& password,
                                        CompressPreset preset)
{
    return Compressor(pdf, password).compress(preset);
}

Compressor::Compressor(const QByteArray& pdf, const std::optional<QString>& password)
    : m_pdf(pdf), m_size(pdf.size()), m_password(password)
{
}

Compressor Compressor::fromFile(const QString& path, const std::optional<QString>& password)
{
    Compressor compressor;
    compressor.m_password = password;
    const int fd = Platform::RegularFile::openForReading(path);
    if (fd < 0) {
        // Nothing to read: every pass finds the document unreadable.
        compressor.m_path = path;
        return compressor;
    }
    compressor.m_file = std::shared_ptr<const int>(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
    // Opened again through the held descriptor: the file it was opened on,
    // whatever the path names by then. Where /proc is not mounted, by its
    // name as before.
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(fd);
    compressor.m_path = ::access(QFile::encodeName(held).constData(), R_OK) == 0 ? held : path;
    struct stat st {};
    compressor.m_size = ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
    return compressor;
}

Platform::PdfDocument Compressor::open() const
{
    return m_path.isEmpty() ? Platform::PdfDocument::open(m_pdf, m_password)
                            : Platform::PdfDocument::openFile(m_path, m_password);
}

std::optional<QByteArray> Compressor::input() const
{
    if (m_path.isEmpty())
        return m_pdf;
    return Platform::RegularFile::read(m_path);
}

void Compressor::prepare(const QList<CompressPreset>& presets, qint64 limit)
{
    auto document = open();
    if (!document.isOpen())
        return;
    QList<ImageFilter> filters;
    for (const CompressPreset preset : presets)
        filters.append(ImageFilter::forPreset(preset));
    ImageRewriter::prepare(document, filters, m_pictures, limit);
}

bool Compressor::staysOver(CompressPreset preset, qint64 limit) const
{
    // The outcome is the input (larger than the limit here, or there would
    // be nothing to fit) or a document holding at least the floor's bytes,
    // and likely about the estimate's.
    const SizeTally* tally = m_pictures.tallyOf(ImageFilter::forPreset(preset));
    return m_size > limit && tally && tally->likelyOver(limit);
}

std::optional<CompressOutcome> Compressor::compress(CompressPreset preset)
{
    const auto& password = m_password;
    auto document = open();
    if (!document.isOpen())
        return std::nullopt;
    const int pageCount = document.pageCount();
    if (pageCount == 0)
        return std::nullopt;
    const ImageFilter filter = ImageFilter::forPreset(preset);

    // First the document's own pictures rewritten where they are.
    std::optional<QByteArray> filtered;
    ImageRewriter::rewrite(document, filter, m_pictures);
    // This preset's pictures are in the document now; later passes want others.
    m_pictures.forget(filter);
    if (QByteArray bytes = document.bytes(true); reopens(bytes, password, pageCount))
        filtered = bytes;

    std::optional<QByteArray> best = filtered;
    if (!filtered || filtered->size() >= m_size) {
        // The rewrite above changed `document`; the rebuild starts from the input.
        const auto original = open();
        auto redrawn = redraw(original, filter);
        if (redrawn && !reopens(*redrawn, password, pageCount))
            redrawn.reset();
        if (redrawn && (!best || redrawn->size() < best->size()))
            best = redrawn;
    }

    CompressOutcome outcome;
    outcome.originalBytes = m_size;
    if (best && best->size() < m_size) {
        outcome.data = *best;
        outcome.shrunk = true;
    } else {
        auto unchanged = input();
        if (!unchanged)
            return std::nullopt;
        outcome.data = *unchanged;
        outcome.shrunk = false;
    }
    return outcome;
}

} // namespace Leafrin
