#pragma once

#include "Kadrel/Engine/RGBA.h"
#include "Kadrel/Settings/FrameSettings.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

namespace Kadrel {

// How the self-test writes values in its failure details.
struct Notation {
    using Pixel = std::array<quint8, 4>;

    // The shortest text that reads back exactly, with at least one decimal.
    static QString number(double value);
    static QString pixel(const Pixel& p);                    // (r: 220, g: 50, b: 47, a: 255)
    static QString pixels(const QList<Pixel>& list);         // [(...), (...)]
    static QString size(const QSize& size);                  // 926 × 626
    static QString point(const QPointF& p);                  // (63.0, 63.0)
    static QString rect(const QRectF& r);                    // (63.0, 63.0, 800.0, 500.0)
    static QString sizeF(const QSizeF& s);                   // (220.0, 140.0)
    static QString rgba(const RGBA& c);                      // RGBA(r: 1.0, g: 1.0, b: 1.0, a: 1.0)
    static QString settings(const FrameSettings& s);
};

} // namespace Kadrel
