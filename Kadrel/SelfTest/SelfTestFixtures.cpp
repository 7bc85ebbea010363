/*
 * Supplies what the self-test measures: pictures with known colours, settings that switch on one
 * feature at a time, and a render bundled with its layout and pixels. The settings build on each
 * other, from bare() to padded() to most of the rest, so a change to a lower one shifts sizes and
 * probes in many checks.
 */
#include "Kadrel/SelfTest/SelfTestFixtures.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Kadrel/Engine/Render.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace Kadrel {

QImage SelfTestFixtures::testPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGBX8888);
    if (image.isNull())
        return {};
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    const double w = width / 2.0;
    const double h = height / 2.0;
    // A new QImage starts with undefined pixels, so the four rectangles have to cover it
    // completely. For 800 × 500 each is 400 × 250.
    painter.fillRect(QRectF(0, 0, w, h), topLeft().toColor());
    painter.fillRect(QRectF(w, 0, w, h), topRight().toColor());
    painter.fillRect(QRectF(0, h, w, h), bottomLeft().toColor());
    painter.fillRect(QRectF(w, h, w, h), bottomRight().toColor());
    return image;
}

QImage SelfTestFixtures::windowCapture()
{
    QImage image = Bitmap::make(300, 200);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    painter.fillRect(QRectF(20, 15, 260, 170), QColor::fromRgbF(0, 0, 0, 0.3f));
    // Source mode replaces the shadow under the window instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(40, 30, 220, 140), QColor::fromRgbF(0.9f, 0.9f, 0.95f));
    return image;
}

FrameSettings SelfTestFixtures::bare()
{
    // The fields not set here keep their defaults. The check for an unchanged 800 × 500 output
    // therefore relies on the default inset, border and title bar adding nothing.
    FrameSettings s;
    s.backgroundKind = BackgroundKind::none;
    s.padding = 0;
    s.cornerRadius = 0;
    s.shadow = 0;
    return s;
}

FrameSettings SelfTestFixtures::rounded()
{
    FrameSettings s = bare();
    s.cornerRadius = 40;
    return s;
}

FrameSettings SelfTestFixtures::padded()
{
    FrameSettings s = bare();
    s.backgroundKind = BackgroundKind::solid;
    s.solidHex = navy().hex();
    s.padding = 0.1;
    s.cornerRadius = 40;
    return s;
}

FrameSettings SelfTestFixtures::titleBar()
{
    FrameSettings s = padded();
    s.cornerRadius = 12;
    s.chrome = true;
    return s;
}

FrameSettings SelfTestFixtures::shadowed()
{
    FrameSettings s = padded();
    s.solidHex = QStringLiteral("#FFFFFF");
    s.cornerRadius = 0;
    s.shadow = 1;
    return s;
}

FrameSettings SelfTestFixtures::seeThrough()
{
    // Starts from bare() and not padded(), so that no background lies behind the shadow.
    FrameSettings s = bare();
    s.padding = 0.1;
    s.shadow = 0.8;
    return s;
}

FrameSettings SelfTestFixtures::inset()
{
    FrameSettings s = padded();
    s.cornerRadius = 0;
    s.inset = 20;
    return s;
}

FrameSettings SelfTestFixtures::bordered()
{
    FrameSettings s = padded();
    s.cornerRadius = 0;
    s.border = 4;
    return s;
}

FrameSettings SelfTestFixtures::fiveK()
{
    // Apart from the title bar these are the defaults, so the expected 5734 × 3558 depends on the
    // default padding.
    FrameSettings s;
    s.chrome = true;
    return s;
}

std::optional<SelfTestFixtures::Framed> SelfTestFixtures::framed(const Shot& shot, const FrameSettings& settings)
{
    const QImage image = render(shot, settings, 0, true);
    if (image.isNull())
        return std::nullopt;
    auto px = Pixels::of(image);
    if (!px)
        return std::nullopt;
    // The layout is computed again from the same settings and picture size that were rendered, so
    // its rectangles describe this image.
    return Framed{image, Layout(settings, shot.image.width(), shot.image.height(), shot.unit), *px};
}

bool SelfTestFixtures::close(const Pixel& pixel, const RGBA& color, int tolerance)
{
    // Rounding brings a fraction such as 220 / 255 back to exactly 220, where cutting off could
    // give 219.
    const auto expected = [](double c) { return int(std::round(c * 255)); };
    // Alpha is held against 255 and not against the colour's own alpha, so a see-through pixel
    // fails even when its colour matches.
    return std::abs(pixel[0] - expected(color.r)) <= tolerance && std::abs(pixel[1] - expected(color.g)) <= tolerance &&
           std::abs(pixel[2] - expected(color.b)) <= tolerance && pixel[3] >= 255 - tolerance;
}

} // namespace Kadrel
