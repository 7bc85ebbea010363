#pragma once

#include <QString>

namespace Platform {

// The symbologies BarcodeReader knows and BarcodeWriter can make.
enum class BarcodeKind {
    qr,
    microQr,
    aztec,
    dataMatrix,
    pdf417,
    maxiCode,
    ean13,
    ean8,
    upcA,
    upcE,
    code128,
    code39,
    code93,
    codabar,
    itf,
    dataBar,
    dataBarExpanded,
};

} // namespace Platform
