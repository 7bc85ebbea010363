#pragma once

#include "Kadrel/Engine/Layout.h"
#include "Kadrel/Engine/RGBA.h"
#include "Kadrel/Settings/FrameSettings.h"
#include "Kadrel/Shot/Pixels.h"
#include "Kadrel/Shot/Shot.h"

#include <QImage>
#include <optional>

namespace Kadrel {

// The pictures, settings and probes the framer's self-test works with.
struct SelfTestFixtures {
    using Pixel = std::array<quint8, 4>;

    // One rendered result: the picture, its layout and a copy of its pixels.
    struct Framed {
        QImage image;
        Layout layout;
        Pixels px;
        Pixel at(int x, int y) const { return px.pixel(x, y); }
    };

    // Four opaque quadrants: red top left, green top right, blue bottom left,
    // yellow bottom right; no alpha channel. Null when it cannot be made.
    static QImage testPicture(int width, int height);
    // 300 x 200, clear, a black shadow at 0.3 over (20, 15, 260, 170) and an
    // opaque window over (40, 30, 220, 140).
    static QImage windowCapture();

    static RGBA topLeft() { return {220 / 255.0, 50 / 255.0, 47 / 255.0, 1}; }
    static RGBA topRight() { return {40 / 255.0, 160 / 255.0, 70 / 255.0, 1}; }
    static RGBA bottomLeft() { return {38 / 255.0, 110 / 255.0, 230 / 255.0, 1}; }
    static RGBA bottomRight() { return {245 / 255.0, 200 / 255.0, 40 / 255.0, 1}; }
    static RGBA white() { return {1, 1, 1, 1}; }
    static RGBA navy() { return RGBA::fromHex(QStringLiteral("#102A43")); }

    static FrameSettings bare();
    static FrameSettings rounded();
    static FrameSettings padded();
    static FrameSettings titleBar();
    static FrameSettings shadowed();
    static FrameSettings seeThrough();
    static FrameSettings inset();
    static FrameSettings bordered();
    static FrameSettings fiveK();

    // Full-size render with its layout and pixels; none when any step fails.
    static std::optional<Framed> framed(const Shot& shot, const FrameSettings& settings);
    // Each of red, green and blue within the tolerance of the colour's bytes,
    // and alpha at least 255 - tolerance.
    static bool close(const Pixel& pixel, const RGBA& color, int tolerance);
};

} // namespace Kadrel
