#pragma once

#include "Platform/Text/Barcode.h"

#include <QImage>
#include <QList>
#include <optional>

namespace Platform {

// Barcode and matrix code detection over zxing-cpp: every symbology it knows,
// turned and mirrored codes included. Stateless; safe from any thread.
struct BarcodeReader {
    // The codes in the picture in the order found; every code that decodes
    // is listed, duplicates included. None when the picture could not be
    // scanned at all (the reason in *error); a picture without codes gives
    // an empty list.
    static std::optional<QList<Barcode>> read(const QImage& picture, QString* error = nullptr);
};

} // namespace Platform
