#include "bench/peers/PeerInputs.h"

#include <QRandomGenerator>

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
