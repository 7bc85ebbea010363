// zxing-cpp 1.4 gives text() as UTF-16 unless told to use UTF-8. Only this
// file includes its result header, so the choice cannot differ elsewhere.
#define ZX_USE_UTF8 1

#include "Platform/Text/BarcodeReader.h"

#include "Platform/Text/BarcodeFormats.h"
#include "Platform/Text/OnWhite.h"

#include <ZXing/ReadBarcode.h>

#include <exception>

namespace Platform {
namespace {

bool hasTextForm(const ZXing::Result& result)
{
    switch (result.contentType()) {
    case ZXing::ContentType::Text:
    case ZXing::ContentType::GS1:
    case ZXing::ContentType::ISO15434:
        return true;
    case ZXing::ContentType::Binary:
    case ZXing::ContentType::Mixed:
    case ZXing::ContentType::UnknownECI:
        return false;
    }
    return false;
}

QPolygon polygon(const ZXing::Position& position)
{
    QPolygon corners;
    for (const auto& point : position)
        corners << QPoint(point.x, point.y);
    return corners;
}

} // namespace

std::optional<QList<Barcode>> BarcodeReader::read(const QImage& picture, QString* error)
{
    QList<Barcode> codes;
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return codes;
    const QImage grey = OnWhite::flatten(picture, QImage::Format_Grayscale8);
    try {
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        const auto hints = ZXing::DecodeHints()
                               .setFormats(ZXing::BarcodeFormat::Any)
                               .setTryHarder(true)
                               .setTryRotate(true);
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
            if (!result.isValid())
                continue;
            const std::optional<BarcodeKind> kind = BarcodeFormats::fromZXing(result.format());
            if (!kind)
                continue;
            Barcode code;
            code.kind = *kind;
            const ZXing::ByteArray& bytes = result.bytes();
            code.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            if (hasTextForm(result))
                code.text = QString::fromStdString(result.text());
            code.position = polygon(result.position());
            codes.append(code);
        }
    } catch (const std::exception& failure) {
        if (error)
            *error = QStringLiteral("The codes in that picture couldn't be read (%1).")
                         .arg(QString::fromLocal8Bit(failure.what()));
        return std::nullopt;
    }
    return codes;
}

} // namespace Platform
