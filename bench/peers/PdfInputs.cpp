#include "bench/peers/PdfInputs.h"

#include "bench/peers/PeerInputs.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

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

// A page of A4 turned sideways filled by a 4:3 photo, its JPEG stored as it is.
void addPhotoPage(QPDF& pdf, const QByteArray& jpeg, int width, int height)
{
    auto image = pdf.newStream();
    image.replaceStreamData(jpeg.toStdString(), QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    auto page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 842 595] /Resources << /XObject << >> >> >>"));
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Photo", image);
    page.replaceKey("/Contents", pdf.newStream("q 793 0 0 595 24.5 0 cm /Photo Do Q"));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
}

// The arguments that make the scan-like document's photo `i` (1 to 19)
// into `out`.
QStringList scanPhotoArguments(int i, const QString& out)
{
    return {QStringLiteral("-seed"), QString::number(100 + i), QStringLiteral("-size"), QStringLiteral("2400x1800"),
            QStringLiteral("plasma:fractal"), QStringLiteral("-blur"), QStringLiteral("0x0.7"), QStringLiteral("-modulate"),
            QStringLiteral("100,60,%1").arg(60 + i * 7), QStringLiteral("("), QStringLiteral("-size"),
            QStringLiteral("2400x1800"), QStringLiteral("gradient:#a0c0e0-#404030"), QStringLiteral(")"),
            QStringLiteral("-compose"), QStringLiteral("overlay"), QStringLiteral("-composite"), QStringLiteral("-fill"),
            QStringLiteral("hsl(%1,40%,55%)").arg(i * 19 % 360), QStringLiteral("-draw"),
            QStringLiteral("ellipse %1,1100 %2,350 0,360").arg(300 + i * 90).arg(250 + i * 10), QStringLiteral("-fill"),
            QStringLiteral("#d8d0c0"), QStringLiteral("-draw"),
            QStringLiteral("rectangle %1,700 %2,1650").arg(1400 - i * 20).arg(2100 - i * 20), QStringLiteral("-seed"),
            QString::number(200 + i), QStringLiteral("-attenuate"), QStringLiteral("0.5"), QStringLiteral("+noise"),
            QStringLiteral("Gaussian"), QStringLiteral("-blur"), QStringLiteral("0x0.45"), QStringLiteral("-sampling-factor"),
            QStringLiteral("2x2"), QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-density"),
            QStringLiteral("300"), QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-strip"),
            out};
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
    for (int i = 0; i < pages; ++i)
        addPhotoPage(document.qpdf(), jpegOf(scenePixels(width, height, quint32(1 + i)), 85), width, height);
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

QString PdfInputs::writeScanLikePhotos(const QString& path, const std::function<QString(const QString&)>& tool)
{
    const QString convert = tool(QStringLiteral("convert"));
    if (convert.isEmpty())
        return QStringLiteral("ImageMagick's convert, which draws its photos, is not installed");
    QTemporaryDir folder;
    if (!folder.isValid())
        return QStringLiteral("no temporary folder for its photos");
    constexpr int photos = 19;
    // A few drawn at once: each takes seconds.
    constexpr int atOnce = 3;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 1; i <= photos; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(convert, scanPhotoArguments(i, folder.filePath(QStringLiteral("%1.jpg").arg(i))));
        running.push_back(std::move(process));
        if (int(running.size()) == atOnce || i == photos) {
            for (const auto& drawing : running) {
                if (!drawing->waitForFinished(-1) || drawing->exitStatus() != QProcess::NormalExit
                    || drawing->exitCode() != 0)
                    return QStringLiteral("convert failed: ") + QString::fromUtf8(drawing->readAllStandardError()).trimmed();
            }
            running.clear();
        }
    }

    // The page of text, its font embedded, then the photos' pages.
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&text);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        QPainter painter(&writer);
        painter.setFont(bodyFont());
        const QRect page = QRect(0, 0, writer.width(), writer.height()).adjusted(100, 100, -100, -100);
        painter.drawText(page, Qt::TextWordWrap, sampleWords(480, 11).join(u' '));
    }
    Platform::PdfDocument document = Platform::PdfDocument::open(text.data());
    if (!document.isOpen())
        return QStringLiteral("its page of text did not open");
    for (int i = 1; i <= photos; ++i) {
        QFile photo(folder.filePath(QStringLiteral("%1.jpg").arg(i)));
        if (!photo.open(QIODevice::ReadOnly))
            return QStringLiteral("photo %1 was not drawn").arg(i);
        addPhotoPage(document.qpdf(), photo.readAll(), 2400, 1800);
    }
    // Named only once whole: a later run takes a document it finds as made.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.bytes()) <= 0 || !file.commit())
        return QStringLiteral("%1 could not be written").arg(path);
    return {};
}

} // namespace Peers
