// A picture dropped as bytes is kept as it came, or written as PNG; one
// whose pixels cannot be decoded is refused on any number of libvips's
// workers. A damaged WebP was written as a part-black PNG: libvips decodes
// a WebP through a sink inside its loader and lost the failure.
#include "Holdra/Shelf/PictureData.h"
#include "TestSupport/DamagedPictures.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(HoldraPictureData, ADroppedWebpIsWrittenAsPngOrRefusedWhenItCannotBeDecoded)
{
    const TestSupport::QuietVipsWarnings quiet;
    const QByteArray whole = TestSupport::encodedPicture(TestSupport::grainPicture(64, 48), ".webp[lossless]");
    const auto kept = Holdra::PictureData::from(whole);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->extension, QStringLiteral("png"));
    EXPECT_EQ(QImage::fromData(kept->bytes, "PNG").size(), QSize(64, 48));

    for (const TestSupport::DamagedPicture& picture : TestSupport::damagedPictures()) {
        if (QByteArrayView(picture.suffix) != ".webp")
            continue;
        for (const int count : TestSupport::VipsWorkers::counts()) {
            const TestSupport::VipsWorkers workers(count);
            for (int run = 0; run < 5; ++run) {
                SCOPED_TRACE(testing::Message() << picture.name << " on " << count << " workers, run " << run);
                EXPECT_FALSE(Holdra::PictureData::from(picture.bytes));
            }
        }
    }
}

// A BMP dropped as bytes is written as PNG; one cut short is refused.
TEST(HoldraPictureData, ADroppedBmpIsWrittenAsPng)
{
    QImage drawn(64, 48, QImage::Format_RGB32);
    drawn.fill(QColor(30, 120, 200));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(drawn.save(&buffer, "BMP"));
    const auto kept = Holdra::PictureData::from(bmp);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->extension, QStringLiteral("png"));
    const QImage back = QImage::fromData(kept->bytes, "PNG");
    ASSERT_EQ(back.size(), QSize(64, 48));
    EXPECT_EQ(back.pixelColor(5, 5).rgb(), QColor(30, 120, 200).rgb());
    EXPECT_FALSE(Holdra::PictureData::from(bmp.left(bmp.size() - 200))) << "cut short";
}

} // namespace
