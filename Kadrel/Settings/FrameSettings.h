#pragma once

#include "Kadrel/Settings/AspectChoice.h"
#include "Kadrel/Settings/BackgroundKind.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace Kadrel {

// How the framer dresses a screenshot. Stored as one JSON object whose keys
// are the field names.
struct FrameSettings {
    BackgroundKind backgroundKind = BackgroundKind::gradient;
    QString gradientID = QStringLiteral("dusk");
    QString solidHex = QStringLiteral("#0A84FF");
    double padding = 0.08;       // 0...0.25 of the screenshot's geometric mean side
    double cornerRadius = 12;    // 0...40 points
    double inset = 0;            // 0...40 points
    double border = 0;           // 0...8 points
    bool borderDark = false;
    double shadow = 0.5;         // 0...1
    AspectChoice aspect = AspectChoice::automatic;
    bool chrome = false;         // draw a window title bar

    friend bool operator==(const FrameSettings&, const FrameSettings&) = default;

    // Never fails: data that is not a JSON object gives the defaults; a key
    // that is missing, null or of the wrong kind keeps its own default and
    // spoils no other key; the result is clamped.
    static FrameSettings decoded(const QByteArray& data);
    // Compact JSON of all eleven keys; none when a number cannot be written
    // (JSON has no infinity or NaN).
    std::optional<QByteArray> encoded() const;
    // Non-finite numbers back to their defaults, the others into their ranges;
    // an unknown preset id becomes "dusk".
    void clamp();
};

} // namespace Kadrel
