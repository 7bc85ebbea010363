#include "Platform/Image/HorizontalReduce.h"
#include "Platform/Image/LanczosResize.h"
#include "Platform/Image/VipsRuntime.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Platform::HorizontalReduce;
using Platform::LanczosResize;
using Platform::ReduceKernel;
using vips::VImage;

// What the pictures are made of: each kind makes the sums land differently.
enum class Pattern {
    noise,     // every sample at random
    ramp,      // slow slopes that wrap round
    edges,     // black and white bars a few pixels wide: the kernel's lobes overshoot both ends
    specks,    // lone white pixels on black and black on white
    extremes,  // 0 and 255 alone, so sums reach their largest and smallest
};

const char* nameOf(Pattern pattern)
{
    switch (pattern) {
    case Pattern::noise:
        return "noise";
    case Pattern::ramp:
        return "ramp";
    case Pattern::edges:
        return "edges";
    case Pattern::specks:
        return "specks";
    case Pattern::extremes:
        return "extremes";
    }
    return "?";
}

constexpr Pattern kPatterns[] = {Pattern::noise, Pattern::ramp, Pattern::edges, Pattern::specks, Pattern::extremes};

// An 8-bit picture drawn in memory, the same for the same arguments.
VImage drawn(Pattern pattern, int width, int height, int bands, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> samples(static_cast<size_t>(width) * height * bands);
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int band = 0; band < bands; ++band) {
                int value = 0;
                switch (pattern) {
                case Pattern::noise:
                    value = static_cast<int>(random() & 255);
                    break;
                case Pattern::ramp:
                    value = (x * 3 + y * 5 + band * 70) % 256;
                    break;
                case Pattern::edges:
                    value = ((x + band) / (2 + y % 3)) % 2 == 0 ? 255 : 0;
                    break;
                case Pattern::specks:
                    value = ((x * 7 + y * 3 + band) % 11 == 0) != (y % 2 == 0) ? 255 : 0;
                    break;
                case Pattern::extremes:
                    value = (random() & 1) != 0 ? 255 : 0;
                    break;
                }
                samples[at++] = static_cast<unsigned char>(value);
            }
        }
    }
    VipsImage* image = vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height, bands,
                                                       VIPS_FORMAT_UCHAR);
    if (!image)
        throw vips::VError();
    return VImage(image, vips::STEAL);
}

// The whole picture's samples, made the way a save makes them.
QByteArray samplesOf(const VImage& image)
{
    size_t size = 0;
    void* memory = image.write_to_memory(&size);
    QByteArray bytes(static_cast<const char*>(memory), static_cast<qsizetype>(size));
    g_free(memory);
    return bytes;
}

// The samples of one piece, asked of the image alone, as a viewer asks for a tile.
QByteArray pieceOf(const VImage& image, VipsRect piece)
{
    vips::VRegion region = vips::VRegion::new_from_image(image);
    region.prepare(&piece);
    QByteArray bytes;
    for (int y = piece.top; y < piece.top + piece.height; ++y)
        bytes.append(reinterpret_cast<const char*>(region.addr(piece.left, y)),
                     static_cast<qsizetype>(piece.width) * image.bands());
    return bytes;
}

VImage libvipsReduce(const VImage& picture, double shrink, double gap)
{
    return picture.reduceh(shrink, VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)->set("gap", gap));
}

std::vector<ReduceKernel::Isa> isasHere()
{
    std::vector<ReduceKernel::Isa> isas;
    for (ReduceKernel::Isa isa : {ReduceKernel::Isa::scalar, ReduceKernel::Isa::ssse3})
        if (ReduceKernel::runs(isa))
            isas.push_back(isa);
    return isas;
}

std::string isaName(ReduceKernel::Isa isa)
{
    switch (isa) {
    case ReduceKernel::Isa::scalar:
        return "scalar";
    case ReduceKernel::Isa::ssse3:
        return "ssse3";
    }
    return "?";
}

// The first sample where two runs of samples differ, for the message.
std::string firstDifference(const QByteArray& ours, const QByteArray& theirs)
{
    if (ours.size() != theirs.size())
        return "sizes " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size());
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (ours[i] != theirs[i])
            return "sample " + std::to_string(i) + ": " + std::to_string(static_cast<unsigned char>(ours[i]))
                   + " against libvips's " + std::to_string(static_cast<unsigned char>(theirs[i]));
    }
    return "none";
}

class HorizontalReduceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::VipsRuntime::ensureStarted()); }
};

// Every kind of picture, every band count, narrow to wide, at factors from
// barely below 1 to 5 (the presets' own among them), with and without the
// whole-pixel shrink first, by every instruction set this processor runs:
// the same samples as libvips's reduce.
TEST_F(HorizontalReduceTest, MakesLibvipsSamplesForEveryPictureAndFactor)
{
    // 2400 → 1750 and 1200 → 1100 are what the presets do to a 300 dpi scan.
    const double factors[] = {1.0, 1.001, 1.05, 1.09090909, 1.1, 1.2, 2400.0 / 1750, 1.5,  1.75,
                              2.0, 2.3,   2.5,  3.0,        3.3, 3.7, 4.0,          4.49, 5.0};
    const int widths[] = {1, 2, 3, 5, 8, 13, 31, 64, 97, 300};
    int compared = 0;
    for (const ReduceKernel::Isa isa : isasHere()) {
        for (const int bands : {1, 2, 3, 4}) {
            for (const int width : widths) {
                for (const double factor : factors) {
                    for (const double gap : {0.0, 2.0}) {
                        const Pattern pattern = kPatterns[static_cast<size_t>(compared) % std::size(kPatterns)];
                        const VImage picture = drawn(pattern, width, 5, bands, static_cast<unsigned>(compared));
                        ++compared;
                        if (static_cast<double>(width) / factor + 0.5 < 1.0)
                            continue;
                        const QByteArray theirs = samplesOf(libvipsReduce(picture, factor, gap));
                        const QByteArray ours = samplesOf(HorizontalReduce::reduce(picture, factor, gap, isa));
                        ASSERT_EQ(ours, theirs) << isaName(isa) << ", " << bands << " bands, " << nameOf(pattern)
                                                << " " << width << " px by " << factor << ", gap " << gap << ": "
                                                << firstDifference(ours, theirs);
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// Wide rows of each kind by the factors the presets use, where the vector
// code does nearly every pixel and only the last few of a row are left to
// the plain code.
TEST_F(HorizontalReduceTest, MakesLibvipsSamplesOnWideRows)
{
    for (const ReduceKernel::Isa isa : isasHere()) {
        for (const int bands : {1, 3, 4}) {
            for (const Pattern pattern : kPatterns) {
                for (const auto& [from, to] : {std::pair{2400, 1750}, {1200, 1100}, {2401, 1100}, {3999, 3000}}) {
                    const VImage picture = drawn(pattern, from, 9, bands, static_cast<unsigned>(from + bands));
                    const double factor = static_cast<double>(from) / to;
                    const QByteArray theirs = samplesOf(libvipsReduce(picture, factor, 2.0));
                    const QByteArray ours = samplesOf(HorizontalReduce::reduce(picture, factor, 2.0, isa));
                    ASSERT_EQ(ours, theirs) << isaName(isa) << ", " << bands << " bands, " << nameOf(pattern) << " "
                                            << from << " → " << to << ": " << firstDifference(ours, theirs);
                }
            }
        }
    }
}

// libvips steps each output pixel's position from the left of the piece
// asked for, so a piece from the middle of a row rounds as libvips's does
// only when it is stepped from that same left: pieces asked for alone, at
// any place, come out the same as libvips's.
TEST_F(HorizontalReduceTest, MakesLibvipsSamplesForPiecesAskedForAlone)
{
    const VImage picture = drawn(Pattern::noise, 1000, 12, 3, 7);
    for (const double factor : {2400.0 / 1750, 1.7, 3.1}) {
        const VImage theirs = libvipsReduce(picture, factor, 2.0);
        for (const ReduceKernel::Isa isa : isasHere()) {
            const VImage ours = HorizontalReduce::reduce(picture, factor, 2.0, isa);
            ASSERT_EQ(ours.width(), theirs.width());
            for (const VipsRect piece : {VipsRect{0, 0, 1, 1}, VipsRect{1, 2, 7, 3}, VipsRect{theirs.width() / 3, 0, theirs.width() / 3, 12},
                                         VipsRect{theirs.width() - 5, 4, 5, 8}, VipsRect{17, 11, theirs.width() - 17, 1}}) {
                const QByteArray mine = pieceOf(ours, piece);
                const QByteArray libvips = pieceOf(theirs, piece);
                ASSERT_EQ(mine, libvips) << isaName(isa) << " by " << factor << ", piece at " << piece.left << ","
                                         << piece.top << " " << piece.width << " × " << piece.height << ": "
                                         << firstDifference(mine, libvips);
            }
        }
    }
}

// The image made carries what libvips's carries: size, bands, resolution,
// interpretation and the fields set on the picture.
TEST_F(HorizontalReduceTest, KeepsThePicturesHeader)
{
    VImage picture = drawn(Pattern::ramp, 640, 20, 3, 1)
                         .copy(VImage::option()
                                   ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                                   ->set("xres", 11.811)
                                   ->set("yres", 5.9));
    picture.set("kesp-note", 42);
    const VImage theirs = libvipsReduce(picture, 1.6, 2.0);
    const VImage ours = HorizontalReduce::reduce(picture, 1.6, 2.0);
    EXPECT_EQ(ours.width(), theirs.width());
    EXPECT_EQ(ours.height(), theirs.height());
    EXPECT_EQ(ours.bands(), theirs.bands());
    EXPECT_EQ(ours.interpretation(), theirs.interpretation());
    EXPECT_EQ(ours.xres(), theirs.xres());
    EXPECT_EQ(ours.yres(), theirs.yres());
    EXPECT_EQ(ours.get_int("kesp-note"), 42);
}

// Pictures it does not take are refused as a libvips call refuses: with an
// error, never with made-up samples.
TEST_F(HorizontalReduceTest, RefusesWhatItDoesNotTake)
{
    const VImage picture = drawn(Pattern::noise, 50, 4, 3, 3);
    EXPECT_FALSE(HorizontalReduce::takes(picture.cast(VIPS_FORMAT_USHORT)));
    EXPECT_FALSE(HorizontalReduce::takes(picture.bandjoin(picture)));
    EXPECT_TRUE(HorizontalReduce::takes(picture));
    EXPECT_THROW(HorizontalReduce::reduce(picture.cast(VIPS_FORMAT_USHORT), 2.0, 2.0), vips::VError);
    EXPECT_THROW(HorizontalReduce::reduce(picture, 0.5, 2.0), vips::VError);
    EXPECT_THROW(HorizontalReduce::reduce(picture, 2.0, 0.5), vips::VError);
    vips_error_clear();
}

// The whole resize, as the PDF presets and others ask for it: the same
// samples as libvips's resize with the Lanczos3 kernel, at the presets'
// sizes and at odd ones, whether it does the horizontal pass itself or
// hands the picture to libvips (enlarging, 16-bit samples).
TEST_F(HorizontalReduceTest, ResizeMakesLibvipsSamples)
{
    struct Case {
        int width, height, bands, toWidth, toHeight;
        VipsBandFormat format;
    };
    const Case cases[] = {
        {2400, 1800, 3, 1750, 1313, VIPS_FORMAT_UCHAR}, {1200, 900, 3, 1100, 825, VIPS_FORMAT_UCHAR},
        {2400, 1800, 1, 1750, 1313, VIPS_FORMAT_UCHAR}, {1800, 2400, 3, 1313, 1750, VIPS_FORMAT_UCHAR},
        {4000, 3000, 3, 3000, 2250, VIPS_FORMAT_UCHAR}, {4000, 3000, 3, 1100, 825, VIPS_FORMAT_UCHAR},
        {1201, 77, 4, 1100, 70, VIPS_FORMAT_UCHAR},     {999, 5, 3, 64, 5, VIPS_FORMAT_UCHAR},
        {640, 480, 3, 640, 300, VIPS_FORMAT_UCHAR},     {300, 7, 1, 1, 1, VIPS_FORMAT_UCHAR},
        {300, 200, 3, 450, 100, VIPS_FORMAT_UCHAR},     {300, 200, 3, 200, 100, VIPS_FORMAT_USHORT},
        {300, 200, 2, 201, 133, VIPS_FORMAT_UCHAR},
    };
    for (const Case& c : cases) {
        const VImage picture = drawn(Pattern::noise, c.width, c.height, c.bands, static_cast<unsigned>(c.width))
                                   .cast(c.format);
        const double h = static_cast<double>(c.toWidth) / c.width;
        const double v = static_cast<double>(c.toHeight) / c.height;
        const VImage theirs =
            picture.resize(h, VImage::option()->set("vscale", v)->set("kernel", VIPS_KERNEL_LANCZOS3));
        const VImage ours = LanczosResize::resize(picture, h, v);
        const QByteArray mine = samplesOf(ours);
        const QByteArray libvips = samplesOf(theirs);
        ASSERT_EQ(mine, libvips) << c.width << " × " << c.height << " × " << c.bands << " → " << c.toWidth << " × "
                                 << c.toHeight << ": " << firstDifference(mine, libvips);
        EXPECT_EQ(ours.width(), theirs.width());
        EXPECT_EQ(ours.height(), theirs.height());
    }
}

// A JPEG read as it streams (rows in order, once) and scaled on the way to
// the encoder: the same JPEG as through libvips's resize.
TEST_F(HorizontalReduceTest, ResizeOfAStreamingJpegEncodesTheSame)
{
    const VImage photo = drawn(Pattern::noise, 1200, 900, 3, 11).gaussblur(1.2).cast(VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    size_t size = 0;
    photo.write_to_buffer(".jpg", &buffer, &size, VImage::option()->set("Q", 90));
    const std::string jpeg(static_cast<const char*>(buffer), size);
    g_free(buffer);
    const auto streamed = [&] {
        return VImage::new_from_buffer(jpeg.data(), jpeg.size(), "",
                                       VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    };
    const auto encoded = [](const VImage& image) {
        VipsBlob* blob = image.jpegsave_buffer(VImage::option()->set("Q", 55)->set("strip", true));
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(length));
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    };
    const double h = 1100.0 / 1200;
    const double v = 825.0 / 900;
    const QByteArray theirs =
        encoded(streamed().resize(h, VImage::option()->set("vscale", v)->set("kernel", VIPS_KERNEL_LANCZOS3)));
    const QByteArray ours = encoded(LanczosResize::resize(streamed(), h, v));
    EXPECT_FALSE(theirs.isEmpty());
    EXPECT_EQ(ours, theirs);
}

} // namespace
