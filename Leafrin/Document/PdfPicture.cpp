#include "Leafrin/Document/PdfPicture.h"

namespace Leafrin {
namespace {

QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const char* colorSpace, const QByteArray& data,
                             bool jpeg)
{
    auto stream = QPDFObjectHandle::newStream(&pdf);
    auto dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colorSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    // Unfiltered data is packed with Flate when the document is written.
    stream.replaceStreamData(data.toStdString(),
                             jpeg ? QPDFObjectHandle::newName("/DCTDecode") : QPDFObjectHandle::newNull(),
                             QPDFObjectHandle::newNull());
    return stream;
}

} // namespace

std::optional<PdfPicture> PdfPicture::fromQImage(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    PdfPicture picture;
    picture.width = argb.width();
    picture.height = argb.height();
    picture.components = 3;
    const qsizetype count = static_cast<qsizetype>(argb.width()) * argb.height();
    picture.samples.resize(count * 3);
    QByteArray alpha(count, char(0));
    bool transparent = false;
    char* out = picture.samples.data();
    qsizetype at = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, ++at) {
            const QRgb pixel = line[x];
            out[at * 3] = static_cast<char>(qRed(pixel));
            out[at * 3 + 1] = static_cast<char>(qGreen(pixel));
            out[at * 3 + 2] = static_cast<char>(qBlue(pixel));
            alpha[at] = static_cast<char>(qAlpha(pixel));
            transparent = transparent || qAlpha(pixel) != 255;
        }
    }
    if (transparent)
        picture.alpha = alpha;
    return picture;
}

QPDFObjectHandle PdfPicture::makeXObject(QPDF& pdf) const
{
    auto image = imageStream(pdf, width, height, components == 1 ? "/DeviceGray" : "/DeviceRGB", samples, jpeg);
    if (!alpha.isEmpty())
        image.getDict().replaceKey("/SMask", imageStream(pdf, width, height, "/DeviceGray", alpha, false));
    return image;
}

} // namespace Leafrin
