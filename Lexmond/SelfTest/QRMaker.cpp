#include "Lexmond/SelfTest/QRMaker.h"

#include "Platform/Text/BarcodeKind.h"
#include "Platform/Text/BarcodeWriter.h"

#include <cmath>

namespace Lexmond {

std::optional<QImage> QRMaker::make(const QString& text, double size)
{
    // The writer's own size: one pixel per module.
    const QImage code = Platform::BarcodeWriter::write(Platform::BarcodeKind::qr, text, 1, 0,
                                                       Platform::BarcodeWriter::Correction::medium);
    if (code.isNull() || code.width() <= 0)
        return std::nullopt;
    const int factor = int(std::floor(size / code.width()));
    if (factor < 1)
        return std::nullopt;
    return code.scaled(code.width() * factor, code.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace Lexmond
