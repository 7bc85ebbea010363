#include "Platform/Pdf/PdfReader.h"

#include "Platform/Pdf/PdfEngine.h"
#include "Platform/Pdf/PdfLimits.h"
#include "Platform/Pdf/PdfModule.h"
#include "Platform/Pdf/PdfPages.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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

PdfReader PdfReader::open(const QByteArray& bytes, const std::optional<QString>& password)
{
    PdfReader reader;
    PdfEngine* const engine = PdfModule::engine(&reader.m_problem);
    if (!engine || bytes.isEmpty())
        return reader;
    reader.m_document = engine->open(bytes, password, &reader.m_state);
    if (!reader.m_document && reader.m_state == PdfOpenState::opened)
        reader.m_state = PdfOpenState::unreadable;
    return reader;
}

PdfReader::PdfReader(PdfReader&&) noexcept = default;
PdfReader& PdfReader::operator=(PdfReader&&) noexcept = default;
PdfReader::~PdfReader() = default;

int PdfReader::pageCount() const
{
    if (!m_document)
        return 0;
    return std::clamp(m_document->pageCount(), 0, PdfLimits::maxPages);
}

QSizeF PdfReader::displayedSize(int index) const
{
    if (!m_document || index < 0 || index >= pageCount())
        return {};
    const QSizeF size = m_document->pageSize(index);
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
    QImage image = m_document->render(index, 72.0 * scaleX, 72.0 * scaleY, QRect(QPoint(0, 0), pixels));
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
    return m_document->text(index);
}

} // namespace Platform
