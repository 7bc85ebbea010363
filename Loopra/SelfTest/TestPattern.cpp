/*
 * Paints synthetic movie frames and computes a matching tone purely from the arguments, so the
 * same frame number, spec and time give the same picture again. drawPattern lays down the smooth
 * picture with QPainter, then writes speckle and grain straight into the pixel rows, both fed by
 * one running random value. stillFrame takes the same path for a single image and scales the
 * result when a smaller one is wanted. toneBuffer stands apart and works from sound frame numbers.
 */
#include "Loopra/SelfTest/TestPattern.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Loopra::SelfTest {
namespace {

// Multiplier and increment of a linear congruential generator. The arithmetic is unsigned 64-bit,
// so overflow wraps in a defined way and the noise is repeatable.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

QColor rgb(double red, double green, double blue) { return QColor::fromRgbF(float(red), float(green), float(blue)); }

void drawPicture(QPainter& painter, double w, double h, const MovieSpec& spec, double t)
{
    // A drifting backdrop goes through one full turn in 3 s. The fixed angle is 0.4 pi, which is
    // where the drift stands at t = 0.6.
    const double a = spec.drifts ? t / 3 * 2 * std::numbers::pi : 1.2566370614359172;
    QLinearGradient backdrop(0, 0, w, h);
    backdrop.setColorAt(0, rgb(0.16 + 0.1 * std::sin(a), 0.22, 0.48 + 0.12 * std::cos(a)));
    backdrop.setColorAt(1, rgb(0.55, 0.24 + 0.1 * std::cos(a), 0.62));
    backdrop.setSpread(QGradient::PadSpread);
    painter.fillRect(QRectF(0, 0, w, h), backdrop);

    const QRectF card(0.14 * w, 0.16 * h, 0.72 * w, 0.68 * h);
    QPainterPath cardPath;
    cardPath.setFillRule(Qt::WindingFill);
    cardPath.addRoundedRect(card, 0.03 * h, 0.03 * h);
    painter.fillPath(cardPath, rgb(0.11, 0.12, 0.15));

    static const double widths[] = {0.42, 0.66, 0.3, 0.58, 0.48, 0.72};
    static const QColor colours[] = {rgb(0.35, 0.78, 0.98), rgb(0.72, 0.52, 0.98), rgb(0.9, 0.9, 0.92),
                                     rgb(0.42, 0.86, 0.52), rgb(0.98, 0.66, 0.3)};
    // The card is split into nine rows and bar i starts at row i + 1.6, so the last bar ends at
    // about row 6.94 and stays on the card.
    const double row = card.height() / 9;
    for (int i = 0; i < 6; ++i) {
        // Bar 3 grows with time: its share is 0.15 at t = 0, 0.45 at t = 1.5, and falls back to
        // 0.15 at t = 3.
        const double share = i == 3 ? (t / 3 - std::floor(t / 3)) * 0.6 + 0.15 : widths[i];
        const QRectF bar(card.x() + 0.07 * card.width(), card.y() + row * (i + 1.6), share * card.width(), 0.34 * row);
        painter.fillRect(bar, colours[i % 5]);
    }

    const double side = 0.14 * h;
    // The 0.07 h taken off is half the ball's side, which puts its centre on the ellipse; at t = 0
    // the centre is at 0.8 w, 0.5 h.
    const QRectF ball(0.5 * w + std::cos(2.4 * t) * 0.3 * w - 0.07 * h, 0.5 * h + std::sin(2.4 * t) * 0.3 * h - 0.07 * h,
                      side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(1, 0.82, 0.2));
    painter.drawEllipse(ball);

    painter.fillRect(QRectF(0, 0, side, side), rgb(1, 0, 0));
    painter.fillRect(QRectF(w - side, h - side, side, side), rgb(0, 0.8, 0));
}

} // namespace

void drawPattern(QImage& into, int frame, const MovieSpec& spec, double time)
{
    // The pixel loops below trust the spec's size and assume 4 bytes a pixel, so another size or
    // format would make them write to the wrong places.
    if (into.isNull() || into.width() != spec.width || into.height() != spec.height
        || into.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    {
        // The inner block ends the painter before scanLine touches the same image.
        QPainter painter(&into);
        if (!painter.isActive())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        drawPicture(painter, spec.width, spec.height, spec, time);
    }

    std::uint64_t s = static_cast<std::uint64_t>(frame) * kMultiplier + kIncrement;
    const int width = spec.width;
    const int height = spec.height;
    if (spec.speckle >= 1) {
        const int k = spec.speckle;
        for (int top = 0; top < height; top += k) {
            for (int left = 0; left < width; left += k) {
                // One step gives one block its colour, taken from bits 33 and up because the low
                // bits of such a generator repeat quickly. The blocks tile the whole image and are
                // opaque, so they replace the drawn picture; the min calls cut the blocks at the
                // right and bottom edges.
                s = s * kMultiplier + kIncrement;
                const auto blue = static_cast<uchar>((s >> 33) & 255);
                const auto green = static_cast<uchar>((s >> 41) & 255);
                const auto red = static_cast<uchar>((s >> 49) & 255);
                for (int y = top; y < std::min(height, top + k); ++y) {
                    uchar* line = into.scanLine(y);
                    for (int x = left; x < std::min(width, left + k); ++x) {
                        uchar* pixel = line + 4 * x;
                        pixel[0] = blue;
                        pixel[1] = green;
                        pixel[2] = red;
                        pixel[3] = 255;
                    }
                }
            }
        }
    }
    if (spec.grain >= 1) {
        const int g = spec.grain;
        const auto span = static_cast<std::uint64_t>(2 * g + 1);
        for (int y = 0; y < height; ++y) {
            uchar* line = into.scanLine(y);
            for (int x = 0; x < width; ++x) {
                s = s * kMultiplier + kIncrement;
                // With g = 3 the span is 7 and n runs from -3 to 3. The same n goes to all three
                // colours, so grain shifts brightness, and the clamp keeps a sum such as 254 + 3
                // at 255 instead of wrapping.
                const int n = static_cast<int>((s >> 33) % span) - g;
                uchar* pixel = line + 4 * x;
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<uchar>(std::clamp(pixel[c] + n, 0, 255));
            }
        }
    }
}

std::optional<QImage> stillFrame(const MovieSpec& spec, int width, bool fullSize, double time)
{
    QImage picture(spec.width, spec.height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels; black makes the result defined even if the painter
    // cannot start.
    picture.fill(Qt::black);
    drawPattern(picture, 0, spec, time);
    if (fullSize || width >= spec.width)
        return picture;
    // Keeps the proportions: 640×360 at width 240 gives 135. Width and height are held to at least
    // 1, so a zero or negative width still gives a valid size.
    const int height = std::max(1, static_cast<int>(std::lround(double(width) * spec.height / spec.width)));
    QImage scaled = picture.scaled(std::max(1, width), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return std::nullopt;
    return scaled;
}

std::vector<std::int16_t> toneBuffer(qint64 start, qint64 count)
{
    // Two samples for each sound frame; a negative count gives an empty buffer.
    std::vector<std::int16_t> samples(static_cast<size_t>(std::max<qint64>(count, 0)) * 2);
    for (qint64 i = 0; i < count; ++i) {
        // The phase comes from the absolute frame number, so buffers asked for one after another
        // join without a jump. Frame 25, for instance, is near the crest and truncates to 5999.
        const double k = static_cast<double>(start + i);
        const auto value = static_cast<std::int16_t>(std::trunc(std::sin(k * 2 * std::numbers::pi * 440 / 44100) * 6000));
        samples[size_t(i) * 2] = value;
        samples[size_t(i) * 2 + 1] = value;
    }
    return samples;
}

} // namespace Loopra::SelfTest
