#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace Loopra {

// The crop shapes the editor offers, in the order its picker shows them:
// the whole frame, a rectangle drawn by hand, 16:9, 4:3 and square.
enum class CropPreset { original, free, wide, classic, square };

// What goes with a crop shape: its stored name, its aspect and its rectangle.
struct CropPresets {
    static const QList<CropPreset>& all();
    // "original", "free", "wide", "classic", "square".
    static QString raw(CropPreset preset);
    static std::optional<CropPreset> fromRaw(const QString& raw);
    // Width over height of the fixed shapes; none for original and free.
    static std::optional<double> aspect(CropPreset preset);

    // The largest rectangle of `aspect` (width over height) centred in a
    // width × height frame, in unit coordinates; the whole frame when the
    // aspect or the frame is empty.
    static QRectF unitRect(double aspect, double width, double height);
};

} // namespace Loopra
