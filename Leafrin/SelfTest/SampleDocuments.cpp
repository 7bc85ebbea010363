#include "Leafrin/SelfTest/SampleDocuments.h"

#include "Leafrin/Document/ContentStream.h"
#include "Leafrin/Document/PdfPicture.h"
#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace Leafrin {

QByteArray SampleDocuments::textPdf(const QList<QStringList>& pages, QColor ink, const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(ink);
        for (qsizetype index = 0; index < pages.size(); ++index) {
            if (index > 0)
                writer.newPage();
            if (index == 0 && !picture.isNull())
                painter.drawImage(QRectF(0, 421, 595, 421), picture);
            int y = 72;
            for (const QString& line : pages[index]) {
                painter.drawText(QPointF(56, y), line);
                y += 26;
            }
        }
    }
    buffer.close();
    return bytes;
}

QImage SampleDocuments::photo(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed) * 7919u + 17u);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 90, 230));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 160, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        const double radius = 20 + random.bounded(std::max(1, size.width() / 4));
        QRadialGradient blob(centre, radius);
        blob.setColorAt(0, QColor::fromHsv(random.bounded(360), 200, 240, 200));
        blob.setColorAt(1, QColor::fromHsv(random.bounded(360), 120, 60, 0));
        painter.setBrush(blob);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();
    // Fine grain, as a camera sensor leaves it: one random byte a pixel.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        quint32 bits = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (x % 4 == 0)
                bits = random.generate();
            const int grain = static_cast<int>((bits >> (8 * (x % 4))) & 0xFF) % 25 - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

QByteArray SampleDocuments::photoPdf(int pages, QSize pixels, int jpegQuality)
{
    Platform::PdfDocument document;
    try {
        QPDF& pdf = document.qpdf();
        for (int index = 0; index < pages; ++index) {
            const auto image = VipsBridge::fromQImage(photo(pixels, index + 1));
            const auto jpeg = image ? VipsBridge::jpeg(*image, jpegQuality) : std::nullopt;
            if (!jpeg)
                return {};
            PdfPicture picture;
            picture.width = pixels.width();
            picture.height = pixels.height();
            picture.components = 3;
            picture.samples = *jpeg;
            picture.jpeg = true;
            auto xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/Photo", picture.makeXObject(pdf));
            auto resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            auto page = QPDFObjectHandle::newDictionary();
            page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 595, 842)));
            page.replaceKey("/Resources", resources);
            const double height = 595.0 * pixels.height() / pixels.width();
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                             &pdf, ContentStream::draw("/Photo", 595, 0, 0, height, 0, 842 - height)));
            QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
    } catch (const std::exception&) {
        return {};
    }
    return document.bytes();
}

QByteArray SampleDocuments::locked(const QByteArray& pdf, const QString& userPassword, const QString& ownerPassword)
{
    auto document = Platform::PdfDocument::open(pdf);
    if (!document.isOpen())
        return {};
    try {
        QPDFWriter writer(document.qpdf());
        writer.setOutputMemory();
        const QByteArray user = userPassword.toUtf8();
        const QByteArray owner = ownerPassword.toUtf8();
        writer.setR6EncryptionParameters(user.constData(), owner.constData(), true, true, false, false, false, false,
                                         qpdf_r3p_full, true);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Leafrin
