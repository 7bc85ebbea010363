#include "Photrel/SelfTest/TestPhoto.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace Photrel::SelfTest {
namespace {

// Knuth's MMIX linear congruential generator over a seeded state.
class Generator {
public:
    explicit Generator(quint64 seed) : m_state((seed * 0x9e3779b97f4a7c15ULL) | 1ULL) {}
    void step() { m_state = m_state * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL; }
    double draw()
    {
        step();
        return double(m_state >> 33) / 2147483648.0;
    }
    int grain()
    {
        step();
        return int(m_state >> 58) - 32;
    }

private:
    quint64 m_state;
};

} // namespace

QImage makePhoto(int width, int height, quint64 seed, bool transparent, bool marker, int spots)
{
    QImage image(width, height, transparent ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    image.fill(transparent ? Qt::transparent : Qt::black);
    const double margin = transparent ? 0.25 : 0;
    Generator generator(seed);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The photo is laid out with its origin at the bottom left, y upwards.
        painter.translate(0, height);
        painter.scale(1, -1);
        if (!transparent) {
            QLinearGradient wash(QPointF(0, 0), QPointF(width, height));
            wash.setColorAt(0, QColor::fromRgbF(0.15f, 0.35f, 0.75f));
            wash.setColorAt(1, QColor::fromRgbF(0.95f, 0.65f, 0.30f));
            wash.setSpread(QGradient::PadSpread);
            painter.fillRect(QRectF(0, 0, width, height), wash);
        }
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < spots; ++i) {
            const double d = std::min(width, height) * (generator.draw() * 0.15 + 0.03);
            const double x = (margin + (1 - 2 * margin) * generator.draw()) * width;
            const double y = (margin + (1 - 2 * margin) * generator.draw()) * height;
            const double r = generator.draw();
            const double g = generator.draw();
            const double b = generator.draw();
            painter.setBrush(QColor::fromRgbF(float(r), float(g), float(b), 0.9f));
            painter.drawEllipse(QRectF(x - d / 2, y - d / 2, d, d));
        }
    }
    for (int row = 0; row < height; ++row) {
        uchar* pixel = image.scanLine(row);
        for (int column = 0; column < width; ++column, pixel += 4) {
            if (transparent && pixel[3] != 255)
                continue;
            const int n = generator.grain();
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = uchar(std::clamp(int(pixel[channel]) + n, 0, 255));
        }
    }
    if (marker) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width / 4, height / 4), QColor(255, 0, 0, 255));
    }
    return image;
}

} // namespace Photrel::SelfTest
