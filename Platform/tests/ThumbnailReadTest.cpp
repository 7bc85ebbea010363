// A WebP's thumbnail is decoded once, at the thumbnail's size, and is the
// thumbnail libvips itself makes of it. (A WebP whose data does not decode
// gives none: ImageLoadDamageTest.)
#include "Platform/Image/ThumbnailRead.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/DamagedPictures.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

namespace {

using vips::VImage;

constexpr int side = 256;

// The most this process has held in memory at once, in KiB, since the
// count was last set back to what it holds now.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch found
        = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return found.hasMatch() ? found.captured(1).toLongLong() : -1;
}

bool peakSetBack()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Colour washes over the whole picture, quick to encode.
VImage washes(int width, int height)
{
    Platform::VipsRuntime::ensureEveryFormat();
    const VImage xy = VImage::xyz(width, height);
    return (xy.extract_band(0) * (200.0 / width))
        .bandjoin(xy.extract_band(1) * (160.0 / height))
        .bandjoin(VImage::black(width, height) + 90)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

bool written(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

TEST(ThumbnailRead, AWebPIsDecodedAtTheSizeOfItsThumbnailOnly)
{
    // 4000 x 3000: its whole frame takes 46 MiB as RGBA.
    constexpr qint64 wholeFrameKiB = qint64(4000) * 3000 * 4 / 1024;
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString big = folder.filePath(QStringLiteral("big.webp"));
    const QString small = folder.filePath(QStringLiteral("small.webp"));
    if (!folder.inherited()) {
        ASSERT_TRUE(written(big, TestSupport::encodedPicture(washes(4000, 3000), ".webp[Q=80,effort=0]")));
        ASSERT_TRUE(written(small, TestSupport::encodedPicture(washes(400, 300), ".webp[Q=80,effort=0]")));
    }
    // In a fresh process, whose memory no earlier case has touched, with
    // libvips started and its workers made on a small WebP first.
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([&]() -> std::string {
        if (Platform::ThumbnailService::picture(small, side).isNull())
            return "no thumbnail of the small WebP";
        if (!peakSetBack())
            return "the peak could not be set back";
        const qint64 before = peakKiB();
        const QImage thumbnail = Platform::ThumbnailService::picture(big, side);
        if (thumbnail.isNull())
            return "no thumbnail of the big WebP";
        return std::to_string(peakKiB() - before);
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.answer;
    bool number = false;
    const qint64 grew = QByteArray::fromStdString(outcome.answer).toLongLong(&number);
    ASSERT_TRUE(number) << outcome.answer;
    EXPECT_LT(grew, wholeFrameKiB / 4) << "the thumbnail of a 4000 x 3000 WebP took " << grew
                                       << " KiB more at its peak; its whole frame is " << wholeFrameKiB;
}

TEST(ThumbnailRead, AWebPsThumbnailIsTheOneLibvipsMakes)
{
    const VImage picture = washes(900, 600);
    const VImage clear = picture.bandjoin(VImage::xyz(900, 600).extract_band(0).cast(VIPS_FORMAT_UCHAR));
    // Two frames, one above the other, that the page height tells apart.
    VImage frames = picture.join(picture.flip(VIPS_DIRECTION_HORIZONTAL), VIPS_DIRECTION_VERTICAL);
    frames.set("page-height", 600);
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a photo", TestSupport::encodedPicture(picture, ".webp[Q=80]")},
        {"a picture with clear parts", TestSupport::encodedPicture(clear, ".webp[lossless]")},
        {"an animation", TestSupport::encodedPicture(frames, ".webp[lossless]")},
        {"a picture smaller than the thumbnail", TestSupport::encodedPicture(washes(120, 90), ".webp[Q=80]")},
    };
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.name);
        const vips::VSource source = vips::VSource::new_from_memory(shown.bytes.constData(), size_t(shown.bytes.size()));
        const VImage ours = Platform::ThumbnailRead::of(source, side);
        const VImage theirs = VImage::thumbnail_source(
            vips::VSource::new_from_memory(shown.bytes.constData(), size_t(shown.bytes.size())), side,
            VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        ASSERT_EQ(ours.bands(), theirs.bands());
        EXPECT_LE((ours.cast(VIPS_FORMAT_INT) - theirs.cast(VIPS_FORMAT_INT)).abs().max(), 1.0);
    }
}

} // namespace
