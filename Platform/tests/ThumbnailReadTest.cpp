// A WebP's thumbnail is decoded once, at the thumbnail's size, and is the
// thumbnail libvips itself makes of it, an animation's first frame as it is
// shown on the canvas included. (A WebP whose data does not decode gives
// none: ImageLoadDamageTest.)
#include "Platform/Image/ThumbnailRead.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/DamagedPictures.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/TestPictures.h"

#include <QFile>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <webp/demux.h>
#include <webp/mux.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vips::VImage;

constexpr int side = 256;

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

// Washes with stripes a few pixels wide across them, which scaling by one
// way or another tells apart.
VImage striped(int width, int height)
{
    const VImage stripes = (VImage::xyz(width, height).extract_band(0) % 5) * 40;
    return (washes(width, height) + stripes.bandjoin(stripes).bandjoin(stripes))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// A two-frame animation with the ways its frames meet set over the
// encoder's choice: whether the first leaves the canvas clear where it lay,
// and whether the second blends over what lies beneath it.
QByteArray remarked(const QByteArray& twoFrames, WebPMuxAnimDispose firstDispose, WebPMuxAnimBlend secondBlend)
{
    const WebPData data{reinterpret_cast<const uint8_t*>(twoFrames.constData()), size_t(twoFrames.size())};
    const std::unique_ptr<WebPMux, decltype(&WebPMuxDelete)> mux(WebPMuxCreate(&data, 1), WebPMuxDelete);
    WebPMuxFrameInfo frames[2] = {};
    const auto clear = [&frames] {
        WebPDataClear(&frames[0].bitstream);
        WebPDataClear(&frames[1].bitstream);
    };
    if (!mux || WebPMuxGetFrame(mux.get(), 1, &frames[0]) != WEBP_MUX_OK
        || WebPMuxGetFrame(mux.get(), 2, &frames[1]) != WEBP_MUX_OK) {
        clear();
        return {};
    }
    frames[0].dispose_method = firstDispose;
    frames[1].blend_method = secondBlend;
    WebPData assembled;
    WebPDataInit(&assembled);
    const bool made = WebPMuxDeleteFrame(mux.get(), 2) == WEBP_MUX_OK && WebPMuxDeleteFrame(mux.get(), 1) == WEBP_MUX_OK
                      && WebPMuxPushFrame(mux.get(), &frames[0], 1) == WEBP_MUX_OK
                      && WebPMuxPushFrame(mux.get(), &frames[1], 1) == WEBP_MUX_OK
                      && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK;
    clear();
    const QByteArray bytes = made ? QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size))
                                  : QByteArray();
    WebPDataClear(&assembled);
    return bytes;
}

// Where an animation's frame (numbered from 1) lies on its canvas.
QRect frameRect(const QByteArray& bytes, int number)
{
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    WebPIterator frame{};
    if (!demuxer || !WebPDemuxGetFrame(demuxer.get(), number, &frame))
        return {};
    const QRect rect(frame.x_offset, frame.y_offset, frame.width, frame.height);
    WebPDemuxReleaseIterator(&frame);
    return rect;
}

// An animation's canvas.
QRect canvasRect(const QByteArray& bytes)
{
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    return demuxer ? QRect(0, 0, int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                           int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)))
                   : QRect();
}

// The share of a picture's pixels that are wholly clear, in per cent.
double clearPercent(const VImage& picture)
{
    return picture.bands() == 4 ? (picture.extract_band(3) == 0).avg() / 2.55 : 0.0;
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
        if (!TestSupport::peakSetBack())
            return "the peak could not be set back";
        const qint64 before = TestSupport::peakResidentBytes() / 1024;
        const QImage thumbnail = Platform::ThumbnailService::picture(big, side);
        if (thumbnail.isNull())
            return "no thumbnail of the big WebP";
        return std::to_string(TestSupport::peakResidentBytes() / 1024 - before);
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
    const auto animation = [](const VImage& frame) {
        VImage frames = frame.join(frame.flip(VIPS_DIRECTION_HORIZONTAL), VIPS_DIRECTION_VERTICAL);
        frames.set("page-height", frame.height());
        return TestSupport::encodedPicture(frames, ".webp[lossless]");
    };
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a photo", TestSupport::encodedPicture(picture, ".webp[Q=80]")},
        {"a picture with clear parts", TestSupport::encodedPicture(clear, ".webp[lossless]")},
        {"an animation", animation(picture)},
        {"a picture smaller than the thumbnail", TestSupport::encodedPicture(washes(120, 90), ".webp[Q=80]")},
        // Scaled as the longer side is, the shorter would be below a pixel.
        {"a picture of 2049 x 1", TestSupport::encodedPicture(striped(2049, 1), ".webp[Q=80]")},
        {"an animation of 2049 x 1", animation(striped(2049, 1))},
        {"a picture of 1000 x 3", TestSupport::encodedPicture(striped(1000, 3), ".webp[Q=80]")},
        {"an animation of 1000 x 3", animation(striped(1000, 3))},
    };
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.name);
        const vips::VSource source = vips::VSource::new_from_memory(shown.bytes.constData(), size_t(shown.bytes.size()));
        VImage ours;
        try {
            ours = Platform::ThumbnailRead::of(source, side);
        } catch (const vips::VError& error) {
            ADD_FAILURE() << "no thumbnail: " << error.what();
            continue;
        }
        const VImage theirs = VImage::thumbnail_source(
            vips::VSource::new_from_memory(shown.bytes.constData(), size_t(shown.bytes.size())), side,
            VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        ASSERT_EQ(ours.bands(), theirs.bands());
        EXPECT_LE((ours.cast(VIPS_FORMAT_INT) - theirs.cast(VIPS_FORMAT_INT)).abs().max(), 1.0);
    }
}

// libvips does not scale an animation on load when any of its frames leaves
// part of the canvas out, as every animation tool writes them: the first
// frame decoded at the thumbnail's size once lay in the top-left corner of
// a clear canvas of full size, and a first frame that scaled below a pixel
// gave no thumbnail at all.
TEST(ThumbnailRead, AnAnimatedWebPsThumbnailIsItsFirstFrameOnTheCanvasAsLibvipsShowsIt)
{
    const VImage opaque = washes(1600, 1200).bandjoin_const({255});
    VImage changed = opaque.copy_memory();
    changed.draw_rect({250, 30, 60, 255}, 700, 500, 100, 100, VImage::option()->set("fill", true));
    // Clear around the washes, which the encoder leaves out of the first frame.
    const VImage framed = washes(800, 600).bandjoin_const({255}).embed(400, 300, 1600, 1200);
    VImage framedChanged = framed.copy_memory();
    framedChanged.draw_rect({250, 30, 60, 255}, 700, 500, 100, 100, VImage::option()->set("fill", true));
    // A 6 x 6 first frame, 0.4 pixels wide in a 256-pixel thumbnail.
    const VImage clear = VImage::black(4000, 3000, VImage::option()->set("bands", 4)).cast(VIPS_FORMAT_UCHAR);
    VImage speck = clear.copy_memory();
    VImage speckChanged = clear.copy_memory();
    speck.draw_rect({240, 200, 40, 255}, 2000, 1500, 6, 6, VImage::option()->set("fill", true));
    speckChanged.draw_rect({40, 200, 240, 255}, 2000, 1500, 6, 6, VImage::option()->set("fill", true));

    // A canvas of 2049 x 1, whose height scales below a pixel with its width.
    const VImage line = striped(2049, 1).bandjoin_const({255});
    VImage lineChanged = line.copy_memory();
    lineChanged.draw_rect({250, 30, 60, 255}, 1000, 0, 40, 1, VImage::option()->set("fill", true));

    const QByteArray lossy = TestSupport::animatedWebp({opaque, changed}, false);
    const QByteArray lossless = TestSupport::animatedWebp({opaque, changed}, true);
    const QRect canvas(0, 0, 1600, 1200);
    const struct Case {
        const char* name;
        QByteArray bytes;
        QRect firstFrame;
    } cases[] = {
        {"lossy, the change blended", remarked(lossy, WEBP_MUX_DISPOSE_NONE, WEBP_MUX_BLEND), canvas},
        {"lossy, the change not blended", remarked(lossy, WEBP_MUX_DISPOSE_NONE, WEBP_MUX_NO_BLEND), canvas},
        {"lossless, the change blended", remarked(lossless, WEBP_MUX_DISPOSE_NONE, WEBP_MUX_BLEND), canvas},
        {"lossless, the change not blended", remarked(lossless, WEBP_MUX_DISPOSE_NONE, WEBP_MUX_NO_BLEND), canvas},
        {"lossy, the first frame disposed to the background",
         remarked(lossy, WEBP_MUX_DISPOSE_BACKGROUND, WEBP_MUX_BLEND), canvas},
        {"lossless, the first frame disposed to the background",
         remarked(lossless, WEBP_MUX_DISPOSE_BACKGROUND, WEBP_MUX_NO_BLEND), canvas},
        {"lossy, a first frame inside the canvas", TestSupport::animatedWebp({framed, framedChanged}, false),
         QRect(400, 300, 800, 600)},
        {"lossless, a first frame inside the canvas", TestSupport::animatedWebp({framed, framedChanged}, true),
         QRect(400, 300, 800, 600)},
        {"a 6 x 6 first frame on a 4000 x 3000 canvas", TestSupport::animatedWebp({speck, speckChanged}, true),
         QRect(2000, 1500, 6, 6)},
        {"a canvas of 2049 x 1", TestSupport::animatedWebp({line, lineChanged}, true), QRect(0, 0, 2049, 1)},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.name);
        ASSERT_FALSE(shown.bytes.isEmpty());
        // Written as the case says: the second frame a part of the canvas.
        ASSERT_EQ(frameRect(shown.bytes, 1), shown.firstFrame);
        const QRect second = frameRect(shown.bytes, 2);
        ASSERT_FALSE(second.isEmpty());
        ASSERT_NE(second, canvasRect(shown.bytes));
        const QString path = folder.filePath(QStringLiteral("animation.webp"));
        ASSERT_TRUE(written(path, shown.bytes));
        const QByteArray name = QFile::encodeName(path);

        VImage ours;
        try {
            ours = Platform::ThumbnailRead::of(vips::VSource::new_from_file(name.constData()), side);
        } catch (const vips::VError& error) {
            ADD_FAILURE() << "no thumbnail: " << error.what();
            continue;
        }
        const VImage theirs = VImage::thumbnail(name.constData(), side,
                                                VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        ASSERT_EQ(ours.bands(), theirs.bands());
        // As shown: libvips gives clear pixels near the frame's edge colours
        // of their own, which nothing shows.
        const VImage difference = (ours.premultiply() - theirs.premultiply()).abs();
        for (int band = 0; band < ours.bands(); ++band)
            EXPECT_LE(difference.extract_band(band).avg(), 2.0)
                << "band " << band << "; clear: " << clearPercent(ours) << " % of ours, " << clearPercent(theirs)
                << " % of libvips's";
    }
}

} // namespace
