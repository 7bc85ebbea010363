#include "Leafrin/Compress/Compressor.h"

#include "Leafrin/Compress/ImageRewriter.h"
#include "Platform/Files/ReadStamp.h"
#include "Platform/Files/RegularFile.h"


#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace Leafrin {
namespace {

// A document written out into a file of its own: a candidate only when it
// opens again with the same pages.
struct Written {
    std::shared_ptr<CandidateFile> file;  // null when no candidate came of it
    qint64 size = 0;
    int error = 0;  // the system's error when the file could not be written
};

// The document written into a new candidate file: hidden in `folder`, or in
// memory when it is empty.
Written writtenOut(const Platform::PdfDocument& document, const std::optional<QString>& password, int pageCount,
                   const QString& folder)
{
    Written written;
    std::shared_ptr<CandidateFile> file =
        folder.isEmpty() ? CandidateFile::inMemory(&written.error) : CandidateFile::hiddenIn(folder, &written.error);
    if (!file || !document.writeTo(file->descriptor(), true, &written.error))
        return written;
    const qint64 size = file->size();
    if (size <= 0)
        return written;
    const QString openable = file->openable();
    std::optional<QByteArray> bytes;
    if (openable.isEmpty())
        bytes = file->bytes();
    const auto again = openable.isEmpty() ? Platform::PdfDocument::open(bytes.value_or(QByteArray()), password)
                                          : Platform::PdfDocument::openFile(openable, password);
    if (!again.isOpen() || again.pageCount() != pageCount)
        return written;
    written.file = file;
    written.size = size;
    return written;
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
    compressor.m_path = Platform::RegularFile::readableName(fd, path);
    // The passes read the file through the PDF library, which reads it by
    // itself, so its bytes are read once here, before any pass, for their
    // digest: a change of its change time alone is settled by them. Reading
    // and digesting 500 MB from the system's cache took 0.65 s on a busy
    // eight-core machine, once a document, against the seconds each pass
    // over a document that size takes.
    compressor.m_opened = Platform::ReadStamp::ofWhole(fd);
    if (compressor.m_opened)
        compressor.m_size = static_cast<qint64>(compressor.m_opened->opened().seen().st_size);
    return compressor;
}

bool Compressor::inputUnchanged() const
{
    if (!m_file)
        return true;
    return m_opened && m_opened->unchanged(*m_file);
}

std::optional<CompressedFile> Compressor::inputToFile(const QString& folder) const
{
    CompressedFile kept;
    kept.originalBytes = m_size;
    kept.bytes = m_size;
    std::shared_ptr<CandidateFile> file = CandidateFile::hiddenIn(folder, &kept.writeError);
    if (!file)
        return kept;
    if (!m_file) {
        const auto bytes = input();
        if (!bytes)
            return std::nullopt;
        kept.writeError = file->write(*bytes);
    } else {
        kept.writeError = file->copyFrom(*m_file);
    }
    if (kept.writeError == 0)
        kept.file = file;
    return kept;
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
    m_prepared = presets;
    QList<ImageFilter> filters;
    for (const CompressPreset preset : presets)
        filters.append(ImageFilter::forPreset(preset));
    ImageRewriter::prepare(document, filters, *m_pictures, limit);
}

bool Compressor::surelyOver(CompressPreset preset, qint64 limit) const { return surelyHolds(preset) > limit; }

qint64 Compressor::surelyHolds(CompressPreset preset) const
{
    // The outcome is the input, or a document holding at least the bytes
    // its pictures made so far surely leave in it.
    std::vector<const SizeTally*> harsher;
    for (const ImageFilter& filter : harsherThan(preset)) {
        if (const SizeTally* tally = m_pictures->tallyOf(filter))
            harsher.push_back(tally);
    }
    const SizeTally none;
    const SizeTally* own = m_pictures->tallyOf(ImageFilter::forPreset(preset));
    return std::min(m_size, (own ? own : &none)->floorWith(harsher));
}

QList<ImageFilter> Compressor::harsherThan(CompressPreset preset) const
{
    QList<ImageFilter> harsher;
    const qsizetype at = m_prepared.indexOf(preset);
    for (qsizetype later = at + 1; at >= 0 && later < m_prepared.size(); ++later)
        harsher.append(ImageFilter::forPreset(m_prepared[later]));
    return harsher;
}

std::optional<CompressOutcome> Compressor::compress(CompressPreset preset)
{
    const auto made = compressToFile(preset, QString());
    if (!made || made->writeError != 0)
        return std::nullopt;
    CompressOutcome outcome;
    outcome.originalBytes = made->originalBytes;
    std::optional<QByteArray> smaller;
    if (made->file)
        smaller = made->file->bytes();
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

std::optional<CompressedFile> Compressor::compressToFile(CompressPreset preset, const QString& folder,
                                                         std::optional<qint64> giveUpOver)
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
    const QList<ImageFilter> harsher = harsherThan(preset);
    const bool under = ImageRewriter::rewriteUnder(document, filter, *m_pictures, limit, harsher).has_value();
    if (!under) {
        CompressedFile over;
        over.originalBytes = m_size;
        std::vector<const SizeTally*> harsherTallies;
        for (const ImageFilter& other : harsher) {
            if (const SizeTally* tally = m_pictures->tallyOf(other))
                harsherTallies.push_back(tally);
        }
        over.bytes = m_pictures->tally(filter).floorWith(harsherTallies);
        over.over = true;
        m_pictures->forget(filter);
        return over;
    }
    // This preset's pictures are in the document now; later passes want others.
    m_pictures->forget(filter);
    if (m_writing)
        m_writing();
    // A picture set aside that cannot be read back fails the write as the
    // disk's failure it is, not as a document that did not come out.
    const auto failed = [&](int error) {
        CompressedFile outcome;
        outcome.originalBytes = m_size;
        outcome.bytes = m_size;
        outcome.writeError = error != 0 ? error : m_pictures->spill()->readError();
        return outcome.writeError != 0 ? std::optional(outcome) : std::nullopt;
    };
    const Written filtered = writtenOut(document, password, pageCount, folder);
    if (const auto failure = failed(filtered.error))
        return failure;

    Written best = filtered;
    if (!filtered.file || filtered.size >= m_size) {
        // The rewrite above changed `document`; the rebuild starts from the input.
        const auto fresh = rebuilt(open(), filter);
        if (fresh) {
            const Written redrawn = writtenOut(*fresh, password, pageCount, folder);
            if (redrawn.error != 0)
                return failed(redrawn.error);
            if (redrawn.file && (!best.file || redrawn.size < best.size))
                best = redrawn;
        }
    }

    CompressedFile outcome;
    outcome.originalBytes = m_size;
    outcome.bytes = m_size;
    if (best.file && best.size < m_size) {
        outcome.file = best.file;
        outcome.bytes = best.size;
        outcome.shrunk = true;
    }
    return outcome;
}

} // namespace Leafrin
