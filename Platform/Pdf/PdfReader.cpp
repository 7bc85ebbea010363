#include "Platform/Pdf/PdfReader.h"

#include "Platform/Pdf/PdfLimits.h"

#include <QPainter>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Platform {
namespace {

bool fitsLimits(QSize pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return false;
    if (pixels.width() > PdfLimits::maxSide || pixels.height() > PdfLimits::maxSide)
        return false;
    return static_cast<long long>(pixels.width()) * pixels.height() <= PdfLimits::maxPixels;
}

} // namespace

void PdfReader::quietErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
}

PdfReader PdfReader::open(const QByteArray& bytes, const std::optional<QString>& password)
{
    quietErrors();
    PdfReader reader;
    if (bytes.isEmpty())
        return reader;
    std::unique_ptr<Poppler::Document> document;
    if (password) {
        // AES-256 files take the password as UTF-8, older ones as Latin-1.
        const QByteArray utf8 = password->toUtf8();
        document = Poppler::Document::loadFromData(bytes, utf8, utf8);
        if (document && document->isLocked()) {
            const QByteArray latin1 = password->toLatin1();
            if (latin1 != utf8)
                document = Poppler::Document::loadFromData(bytes, latin1, latin1);
        }
    } else {
        document = Poppler::Document::loadFromData(bytes);
    }
    if (!document)
        return reader;
    // isLocked is asked directly: unlock()'s answer means "still locked",
    // the opposite of what its name suggests.
    if (document->isLocked()) {
        reader.m_state = PdfOpenState::locked;
        return reader;
    }
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    reader.m_document = std::move(document);
    reader.m_state = PdfOpenState::opened;
    return reader;
}

PdfReader::PdfReader(PdfReader&&) noexcept = default;
PdfReader& PdfReader::operator=(PdfReader&&) noexcept = default;
PdfReader::~PdfReader() = default;

int PdfReader::pageCount() const
{
    if (!m_document)
        return 0;
    return std::clamp(m_document->numPages(), 0, PdfLimits::maxPages);
}

QSizeF PdfReader::displayedSize(int index) const
{
    if (!m_document || index < 0 || index >= pageCount())
        return {};
    const auto page = m_document->page(index);
    if (!page)
        return {};
    // pageSizeF is the crop box with quarter turns already exchanged.
    const QSizeF size = page->pageSizeF();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    return size;
}

std::optional<QImage> PdfReader::render(int index, QSize pixels) const
{
    if (!m_document || !fitsLimits(pixels))
        return std::nullopt;
    const QSizeF size = displayedSize(index);
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    const double scaleX = pixels.width() / size.width();
    const double scaleY = pixels.height() / size.height();
    if (scaleX > PdfLimits::maxScale || scaleY > PdfLimits::maxScale)
        return std::nullopt;
    const auto page = m_document->page(index);
    if (!page)
        return std::nullopt;
    QImage image = page->renderToImage(72.0 * scaleX, 72.0 * scaleY, 0, 0, pixels.width(), pixels.height());
    if (image.isNull())
        return std::nullopt;
    if (image.size() != pixels) {
        // A slice past the page's own edge comes back short; pad with paper.
        QImage padded(pixels, QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::white);
        QPainter painter(&padded);
        painter.drawImage(0, 0, image);
        painter.end();
        image = padded;
    }
    // Pages are drawn opaque; 32-bit forms are handed on without a copy.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QString PdfReader::text(int index) const
{
    if (!m_document || index < 0 || index >= pageCount())
        return {};
    const auto page = m_document->page(index);
    if (!page)
        return {};
    // The word list comes in reading order; a word with no next word ends
    // its line.
    const auto words = page->textList();
    QString text;
    for (const auto& word : words) {
        text += word->text();
        if (!word->nextWord())
            text += u'\n';
        else if (word->hasSpaceAfter())
            text += u' ';
    }
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace Platform
