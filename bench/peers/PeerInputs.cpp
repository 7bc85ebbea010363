#include "bench/peers/PeerInputs.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace Peers {

using vips::VImage;

VImage photoPixels(int width, int height, double tint)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage wash = (xy.extract_band(0) * (200.0 / width) + tint)
                            .bandjoin(xy.extract_band(1) * (160.0 / height))
                            .bandjoin(VImage::black(width, height) + 90 - tint / 2);
    auto grain = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)); };
    return (wash + grain().bandjoin(grain()).bandjoin(grain()) - 128)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage scenePixels(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(width, height, QImage::Format_RGBX8888);
    QPainter painter(&picture);
    const double hue = random.bounded(360.0);
    QLinearGradient wash(0, 0, width, height);
    wash.setColorAt(0, QColor::fromHsv(int(hue) % 360, 60, 170));
    wash.setColorAt(1, QColor::fromHsv(int(hue + 60) % 360, 90, 90));
    painter.fillRect(picture.rect(), wash);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Sizes spread as in a view of things, many small for each large one
    // (a density of 1/r³ between the smallest and the largest radius).
    const double smallest = width / 500.0;
    const double largest = width / 5.0;
    const int shapes = int(3000.0 * width * height / 12e6) + 1;
    for (int i = 0; i < shapes; ++i) {
        const double u = random.generateDouble();
        const double r = 1.0 / std::sqrt(1.0 / (smallest * smallest) - u * (1.0 / (smallest * smallest) - 1.0 / (largest * largest)));
        const QPointF at(random.bounded(double(width)), random.bounded(double(height)));
        const QColor colour = QColor::fromHsv(int(hue + random.bounded(120.0)) % 360, 40 + int(random.bounded(160)),
                                              40 + int(random.bounded(200)));
        QLinearGradient shade(at - QPointF(r, r), at + QPointF(r, r));
        shade.setColorAt(0, colour.lighter(115));
        shade.setColorAt(1, colour.darker(125));
        painter.setBrush(shade);
        if (i % 3 == 0)
            painter.drawRect(QRectF(at.x() - r, at.y() - r * 0.6, 2 * r, 1.2 * r));
        else
            painter.drawEllipse(at, r, r);
    }
    painter.end();
    const VImage drawn = VImage::new_from_memory(picture.bits(), size_t(picture.sizeInBytes()), width, height, 4,
                                                 VIPS_FORMAT_UCHAR)
                             .extract_band(0, VImage::option()->set("n", 3));
    auto noise = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 2.0)); };
    // Copied out of the painted picture before it goes.
    return (drawn.gaussblur(0.7) + noise().bandjoin(noise()).bandjoin(noise()) - 128)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

const QStringList& wordPool()
{
    static const QStringList words = QStringLiteral(
        "the quick brown fox jumps over lazy dog while seven bright stars shine above quiet harbour town "
        "every morning baker opens small shop near river bridge selling fresh bread warm rolls sweet cakes "
        "children walk school along narrow street paved grey stones windows painted green yellow blue "
        "letters arrive noon postman carries heavy bag full parcels notes from distant friends family")
                                             .split(u' ');
    return words;
}

QStringList sampleWords(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(wordPool()[int(random.bounded(quint32(wordPool().size())))]);
    return words;
}

} // namespace Peers
