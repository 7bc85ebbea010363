#pragma once

#include "Platform/Text/BarcodeKind.h"

#include <optional>

#include <ZXing/BarcodeFormat.h>

namespace Platform {

// Our barcode kinds and zxing-cpp's formats, both ways.
struct BarcodeFormats {
    static ZXing::BarcodeFormat toZXing(BarcodeKind kind);
    static std::optional<BarcodeKind> fromZXing(ZXing::BarcodeFormat format);
};

} // namespace Platform
