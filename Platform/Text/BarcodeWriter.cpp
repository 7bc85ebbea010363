#include "Platform/Text/BarcodeWriter.h"

#include "Platform/Text/BarcodeFormats.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace Platform {

QImage BarcodeWriter::write(BarcodeKind kind, const QString& content, int size, int margin,
                            std::optional<Correction> correction)
{
    if (content.isEmpty() || size < 1)
        return {};
    try {
        ZXing::MultiFormatWriter writer(BarcodeFormats::toZXing(kind));
        writer.setEncoding(ZXing::CharacterSet::UTF8);
        if (margin >= 0)
            writer.setMargin(margin);
        // zxing's levels run 0 to 8; a QR code takes (level - 1) / 2 of them as L, M, Q or H.
        if (correction)
            writer.setEccLevel(1 + 2 * static_cast<int>(*correction));
        // zxing scales by whole modules; a linear code keeps the height asked.
        const int height = (kind == BarcodeKind::qr || kind == BarcodeKind::microQr || kind == BarcodeKind::aztec
                            || kind == BarcodeKind::dataMatrix || kind == BarcodeKind::maxiCode)
                               ? size
                               : qMax(1, size / 3);
        const ZXing::BitMatrix matrix = writer.encode(content.toStdString(), size, height);
        if (matrix.width() < 1 || matrix.height() < 1)
            return {};
        QImage picture(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < matrix.height(); ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < matrix.width(); ++x)
                row[x] = matrix.get(x, y) ? 0 : 255;
        }
        return picture;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Platform
