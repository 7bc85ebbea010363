#pragma once

#include "Kadrel/Engine/Bitmap.h"
#include "Kadrel/Shot/Shot.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace KadrelTest {

// A picture of one colour.
inline QImage filled(int width, int height, const QColor& color)
{
    QImage image = Kadrel::Bitmap::make(width, height);
    image.fill(color);
    return image;
}

// A picture whose top rows are one colour and the rest another.
inline QImage banded(int width, int height, int topRows, const QColor& top, const QColor& rest)
{
    QImage image = filled(width, height, rest);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, topRows, top);
    return image;
}

inline Kadrel::Shot shotOf(const QImage& image, double unit = 1) { return Kadrel::Shot::fromImage(image, std::nullopt, unit); }

// The pixel as straight (not premultiplied) ARGB.
inline QRgb at(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgba(); }

} // namespace KadrelTest
