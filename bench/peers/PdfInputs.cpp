#include "bench/peers/PdfInputs.h"

#include "bench/peers/PeerInputs.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <string>

namespace Peers {
namespace {

using vips::VImage;

QByteArray jpegOf(const VImage& picture, int quality)
{
    VipsBlob* blob = picture.jpegsave_buffer(VImage::option()->set("Q", quality));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

QFont bodyFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(11);
    return font;
}

} // namespace

void PdfInputs::writePhotoPages(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    const QRect page(0, 0, writer.width(), writer.height());
    for (int i = 0; i < 19; ++i) {
        const QImage picture = QImage::fromData(jpegOf(photoPixels(1600, 1200, 4.0 * i), 90));
        const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
        writer.newPage();
    }
    painter.setFont(bodyFont());
    painter.drawText(page.adjusted(100, 100, -100, -100), Qt::TextWordWrap, sampleWords(400, 7).join(u' '));
}

void PdfInputs::writeCameraPhotos(const QString& path, int pages)
{
    // Written through qpdf, so each page keeps the camera's JPEG as it is,
    // filling an A4 page turned sideways.
    constexpr int width = 4000;
    constexpr int height = 3000;
    Platform::PdfDocument document;
    QPDF& pdf = document.qpdf();
    QPDFPageDocumentHelper pagesOf(pdf);
    for (int i = 0; i < pages; ++i) {
        const QByteArray jpeg = jpegOf(scenePixels(width, height, quint32(1 + i)), 85);
        auto image = pdf.newStream();
        image.replaceStreamData(jpeg.toStdString(), QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(width));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(height));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 842 595] /Resources << /XObject << >> >> >>"));
        page.getKey("/Resources").getKey("/XObject").replaceKey("/Photo", image);
        page.replaceKey("/Contents", pdf.newStream("q 793 0 0 595 24.5 0 cm /Photo Do Q"));
        pagesOf.addPage(page, false);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(document.bytes());
}

void PdfInputs::writeTextAndPictures(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    painter.setFont(bodyFont());
    const QRect page = QRect(0, 0, writer.width(), writer.height()).adjusted(110, 110, -110, -110);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        const QImage picture = QImage::fromData(jpegOf(scenePixels(1800, 1200, quint32(1000 + i)), 90));
        const QRect figure(page.left(), page.top(), page.width(), page.width() * picture.height() / picture.width());
        painter.drawImage(figure, picture);
        const QRect text = page.adjusted(0, figure.height() + 40, 0, 0);
        painter.drawText(text, Qt::TextWordWrap, sampleWords(260, quint32(100 + i)).join(u' '));
    }
}

} // namespace Peers
