/*
 * Checks the fonts made for several weights in two ways: by the family, boldness and size Qt
 * reports for them, and by how much ink a drawn word leaves. The first way needs the Quicksand
 * faces installed.
 */
#include "Platform/Drawing/RoundedFont.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using Platform::RoundedFont;

namespace {

// How many pixels a word covers in the font: heavier faces cover more.
int inkOf(QFont::Weight weight)
{
    QImage image(400, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(RoundedFont::make(40, weight, &image));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, 400, 80), Qt::AlignCenter, QStringLiteral("Kesp drops"));
    painter.end();
    // Alpha is summed on a clear ground, so an edge pixel counts by its coverage: a full one adds
    // 255, a half-covered one about 128.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    return ink;
}

} // namespace

TEST(RoundedFont, EveryWeightFindsAnInstalledRoundedFace)
{
    struct Case {
        QFont::Weight weight;
        const char* family;
        bool bold;
    };
    const Case cases[] = {
        {QFont::Normal, "Quicksand", false},
        {QFont::Medium, "Quicksand Medium", false},
        {QFont::DemiBold, "Quicksand", true},
        {QFont::Bold, "Quicksand", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = RoundedFont::make(40, c.weight, nullptr);
        // QFontInfo tells which face was matched; QFont itself would repeat the family asked for
        // even where it is not installed.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << "fonts-quicksand is not installed";
        EXPECT_EQ(info.bold(), c.bold);
        EXPECT_NEAR(info.pixelSize(), 40, 1);
    }
}

TEST(RoundedFont, HeavierWeightsDrawHeavierText)
{
    // DemiBold is left out, since the cases above expect the same family and boldness for it as
    // for Bold.
    const int regular = inkOf(QFont::Normal);
    const int medium = inkOf(QFont::Medium);
    const int bold = inkOf(QFont::Bold);
    EXPECT_GT(medium, regular);
    EXPECT_GT(bold, medium);
}
