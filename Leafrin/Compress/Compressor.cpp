#include "Leafrin/Compress/Compressor.h"

#include "Leafrin/Compress/ImageRewriter.h"
#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Leafrin {
namespace {

// A candidate written out, in a temporary file of its own.
struct Candidate {
    std::shared_ptr<QTemporaryFile> file;
    qint64 size = 0;
};

// The document written into a new temporary file; a candidate counts only
// when it opens again with the same pages.
std::optional<Candidate> writtenOut(const Platform::PdfDocument& document, const std::optional<QString>& password,
                                    int pageCount)
{
    auto file = std::make_shared<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("kesp-smaller-XXXXXX.pdf")));
    if (!file->open() || !document.writeFile(file->fileName(), true))
        return std::nullopt;
    const qint64 size = QFileInfo(file->fileName()).size();
    if (size <= 0)
        return std::nullopt;
    const auto again = Platform::PdfDocument::openFile(file->fileName(), password);
    if (!again.isOpen() || again.pageCount() != pageCount)
        return std::nullopt;
    return Candidate{file, size};
}

// Every page copied into a fresh document and its pictures put through the
// filter; none when the pages cannot be copied.
std::optional<Platform::PdfDocument> rebuilt(const Platform::PdfDocument& document, const ImageFilter& filter)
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
    return fresh;
}

} // namespace

std::optional<QByteArray> redraw(const Platform::PdfDocument& document, const ImageFilter& filter)
{
    const auto fresh = rebuilt(document, filter);
    if (!fresh)
        return std::nullopt;
    QByteArray bytes = fresh->bytes(true);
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
    ImageRewriter::prepare(document, filters, *m_pictures, limit);
}

bool Compressor::surelyOver(CompressPreset preset, qint64 limit) const
{
    // The outcome is the input, or a document holding at least the bytes
    // its pictures made so far surely leave in it.
    if (m_size <= limit)
        return false;
    const SizeTally* tally = m_pictures->tallyOf(ImageFilter::forPreset(preset));
    return tally && tally->surelyOver(limit);
}

std::optional<CompressOutcome> Compressor::compress(CompressPreset preset)
{
    const auto made = compressToFile(preset);
    if (!made)
        return std::nullopt;
    CompressOutcome outcome;
    outcome.originalBytes = made->originalBytes;
    std::optional<QByteArray> smaller;
    if (made->file)
        smaller = Platform::RegularFile::read(made->file->fileName());
    if (smaller && made->shrunk) {
        outcome.data = *smaller;
        outcome.shrunk = true;
        return outcome;
    }
    auto unchanged = input();
    if (!unchanged)
        return std::nullopt;
    outcome.data = *unchanged;
    outcome.shrunk = false;
    return outcome;
}

std::optional<CompressedFile> Compressor::compressToFile(CompressPreset preset, std::optional<qint64> giveUpOver)
{
    const auto& password = m_password;
    auto document = open();
    if (!document.isOpen())
        return std::nullopt;
    const int pageCount = document.pageCount();
    if (pageCount == 0)
        return std::nullopt;
    const ImageFilter filter = ImageFilter::forPreset(preset);

    // First the document's own pictures rewritten where they are. The new
    // pictures and the written document stay on disk: shrinking 5, 50 and 200
    // pages of text with a photo each (bench/peers_bench pdf-text*-shrink, one
    // core) added 27, 28 and 29 MiB to the process's peak, against 27, 30 and
    // 57 MiB when they were held in memory; the same output, the same
    // processor time (10.4 s against 10.9 s at 200 pages).
    // Over the limit only when the input is too: otherwise the outcome is
    // at most the input.
    const auto limit = giveUpOver && m_size > *giveUpOver ? giveUpOver : std::nullopt;
    const bool under = ImageRewriter::rewriteUnder(document, filter, *m_pictures, limit).has_value();
    if (!under) {
        CompressedFile over;
        over.originalBytes = m_size;
        over.bytes = m_pictures->tally(filter).floor();
        over.over = true;
        m_pictures->forget(filter);
        return over;
    }
    // This preset's pictures are in the document now; later passes want others.
    m_pictures->forget(filter);
    const std::optional<Candidate> filtered = writtenOut(document, password, pageCount);

    std::optional<Candidate> best = filtered;
    if (!filtered || filtered->size >= m_size) {
        // The rewrite above changed `document`; the rebuild starts from the input.
        const auto fresh = rebuilt(open(), filter);
        const auto redrawn = fresh ? writtenOut(*fresh, password, pageCount) : std::nullopt;
        if (redrawn && (!best || redrawn->size < best->size))
            best = redrawn;
    }

    CompressedFile outcome;
    outcome.originalBytes = m_size;
    outcome.bytes = m_size;
    if (best && best->size < m_size) {
        outcome.file = best->file;
        outcome.bytes = best->size;
        outcome.shrunk = true;
    }
    return outcome;
}

} // namespace Leafrin
