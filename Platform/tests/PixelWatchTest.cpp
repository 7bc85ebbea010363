// Pixels that cannot be read fail whatever is made of them, on any number of
// libvips's workers: a copy, a sum, a window's picture, a resized copy and
// every encoder. libvips 8.14 answers success when the failing strip fails
// after the last strip was handed out, and ends the program now and then
// when a failure stops its pool while a worker takes its next strip.
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImagePixels.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/VipsRuntime.h"
#include "TestSupport/DamagedPictures.h"
#include "TestSupport/TooShortPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Platform::ImageEncoder;
using Platform::ImageKind;
using Platform::PixelWatch;
using vips::VImage;

// When the one strip that cannot be made fails.
enum class Failing {
    // At once, when it is asked for.
    atOnce,
    // Once another worker has left the pool: the last strip has been handed
    // out by then, and libvips 8.14's answer is settled without it. (With a
    // single worker there is no other, and it fails at once.)
    afterTheOthers,
};

struct Gate {
    int failingRow = 0;
    Failing failing = Failing::atOnce;
    std::mutex lock;
    std::condition_variable changed;
    int open = 0;    // the picture's sequences under way: one per worker reading it
    int stopped = 0; // the picture's sequences that ended: a worker left
    // The other workers never left: the case could not be set up.
    std::atomic<bool> gaveUp{false};
};

void* startSequence(VipsImage*, void* opened, void*)
{
    auto* gate = static_cast<Gate*>(opened);
    const std::lock_guard<std::mutex> hold(gate->lock);
    ++gate->open;
    return gate;
}

int stopSequence(void* sequence, void*, void*)
{
    auto* gate = static_cast<Gate*>(sequence);
    {
        const std::lock_guard<std::mutex> hold(gate->lock);
        --gate->open;
        ++gate->stopped;
    }
    gate->changed.notify_all();
    return 0;
}

int makeStrip(VipsRegion* out, void* sequence, void*, void*, gboolean*)
{
    auto* gate = static_cast<Gate*>(sequence);
    const VipsRect area = out->valid;
    if (area.top > gate->failingRow || area.top + area.height <= gate->failingRow) {
        vips_region_paint(out, &area, 120);
        return 0;
    }
    if (gate->failing == Failing::afterTheOthers && vips_concurrency_get() > 1) {
        std::unique_lock<std::mutex> hold(gate->lock);
        // Until every other worker that read the picture has left the pool,
        // which a worker does once it finds no strip left. The bound only
        // keeps a case that cannot be set up from hanging the run.
        if (!gate->changed.wait_for(hold, std::chrono::seconds(60),
                                    [&] { return gate->open == 1 && gate->stopped > 0; }))
            gate->gaveUp = true;
    }
    vips_error("PixelWatchTest", "this strip cannot be read");
    return -1;
}

// An sRGB picture whose strip holding failingRow cannot be made; all else is
// an even grey. 128 rows: one buffer of every libvips sink, whatever the
// number of workers, so no strip waits for the failing one.
struct FailingPicture {
    VImage picture;
    std::shared_ptr<Gate> gate;
};

FailingPicture failingPicture(Failing failing, int width = 96, int height = 128, int failingRow = 16)
{
    EXPECT_TRUE(Platform::VipsRuntime::ensureHeif());
    auto gate = std::make_shared<Gate>();
    gate->failingRow = failingRow;
    gate->failing = failing;
    VipsImage* image = vips_image_new();
    vips_image_init_fields(image, width, height, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB,
                           1.0, 1.0);
    // The gate lives as long as the picture.
    g_object_set_data_full(G_OBJECT(image), "gate", new std::shared_ptr<Gate>(gate),
                           [](gpointer held) { delete static_cast<std::shared_ptr<Gate>*>(held); });
    if (vips_image_pipelinev(image, VIPS_DEMAND_STYLE_THINSTRIP, nullptr)
        || vips_image_generate(image, startSequence, makeStrip, stopSequence, gate.get(), nullptr)) {
        g_object_unref(image);
        throw vips::VError();
    }
    return {VImage(image, vips::STEAL), gate};
}

// Whether what was made of a picture came to something: false when it
// failed, as it must for a picture that cannot be read.
struct Sink {
    const char* name;
    std::function<bool(const VImage&)> made;
};

bool madeWithoutError(const std::function<void()>& make)
{
    try {
        make();
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

// A picture decoded from a JPEG, which PNG encoding takes for a photo.
VImage asPhoto(const VImage& picture)
{
    VImage photo = picture.copy();
    photo.set(VIPS_META_LOADER, "jpegload");
    return photo;
}

std::vector<Sink> sinks()
{
    std::vector<Sink> all = {
        {"a copy in memory",
         [](const VImage& p) { return madeWithoutError([&] { PixelWatch::run(p, [](const VImage& w) { return w.copy_memory(); }); }); }},
        {"a sum",
         [](const VImage& p) { return madeWithoutError([&] { PixelWatch::run(p, [](const VImage& w) { return w.avg(); }); }); }},
        {"a window's picture", [](const VImage& p) { return Platform::ImageBridge::toQImage(p).has_value(); }},
        {"a resized copy", [](const VImage& p) { return Platform::ImagePixels::resized(p, 48, 64).has_value(); }},
        {"a JPEG", [](const VImage& p) { return ImageEncoder::encode(p, ImageKind::jpeg, 0.8).has_value(); }},
        {"a PNG of a drawing", [](const VImage& p) { return ImageEncoder::encode(p, ImageKind::png, 0.8).has_value(); }},
        {"a PNG of a photo",
         [](const VImage& p) { return ImageEncoder::encode(asPhoto(p), ImageKind::png, 0.8).has_value(); }},
        {"a WebP", [](const VImage& p) { return ImageEncoder::encode(p, ImageKind::webp, 0.8).has_value(); }},
    };
    if (ImageEncoder::canWrite(ImageKind::heic))
        all.push_back({"a HEIC", [](const VImage& p) { return ImageEncoder::encode(p, ImageKind::heic, 0.8).has_value(); }});
    if (ImageEncoder::canWrite(ImageKind::avif))
        all.push_back({"an AVIF", [](const VImage& p) { return ImageEncoder::encode(p, ImageKind::avif, 0.8).has_value(); }});
    return all;
}

TEST(PixelWatch, AReadablePictureComesThroughAsItIs)
{
    ASSERT_TRUE(Platform::VipsRuntime::ensureStarted());
    const VImage picture = VImage::xyz(70, 50).cast(VIPS_FORMAT_UCHAR).bandjoin_const({9.0}).copy(
        VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const VImage copy = PixelWatch::run(picture, [](const VImage& watched) { return watched.copy_memory(); });
    EXPECT_EQ(copy.width(), 70);
    EXPECT_EQ(copy.height(), 50);
    EXPECT_EQ(copy.interpretation(), VIPS_INTERPRETATION_sRGB);
    EXPECT_EQ((copy.cast(VIPS_FORMAT_INT) - picture.cast(VIPS_FORMAT_INT)).abs().max(), 0);
    for (const Sink& sink : sinks()) {
        SCOPED_TRACE(sink.name);
        EXPECT_TRUE(sink.made(picture));
    }
}

// The failing strip fails only once the pool has handed out its last strip
// and a worker has left: libvips's own answer is then success. Each sink on
// one worker, two, the machine's count and many more.
TEST(PixelWatch, AStripThatFailsLateFailsEverySink)
{
    for (const int count : TestSupport::VipsWorkers::counts()) {
        const TestSupport::VipsWorkers workers(count);
        for (const Sink& sink : sinks()) {
            for (int run = 0; run < 4; ++run) {
                SCOPED_TRACE(testing::Message() << sink.name << " on " << count << " workers, run " << run);
                const FailingPicture failing = failingPicture(Failing::afterTheOthers);
                EXPECT_FALSE(sink.made(failing.picture));
                EXPECT_FALSE(failing.gate->gaveUp);
            }
        }
    }
}

// A failure never reaches libvips's pool, which could otherwise end the
// program: the sink itself answers success, and the watch answers for the
// pixels.
TEST(PixelWatch, AFailureNeverReachesLibvipssPool)
{
    const TestSupport::VipsWorkers workers(8);
    for (const Failing failing : {Failing::atOnce, Failing::afterTheOthers}) {
        SCOPED_TRACE(int(failing));
        const FailingPicture picture = failingPicture(failing);
        const PixelWatch watch(picture.picture);
        VipsImage* copy = vips_image_copy_memory(watch.picture().get_image());
        EXPECT_NE(copy, nullptr);
        if (copy)
            g_object_unref(copy);
        EXPECT_FALSE(watch.intact());
        EXPECT_THROW(watch.check(), vips::VError);
        vips_error_clear();
    }
}

// Many reads that fail at once under many workers, in a fresh program: each
// ends with its failure, and the program goes on. Before, some answered
// success, and now and then libvips failed its assertion (!pool->stop) and
// ended the program.
TEST(PixelWatch, ReadsThatFailUnderManyWorkersEndTheReadNotTheProgram)
{
    const std::string answer = TestSupport::answerOfAFreshProgram(
        [] {
            vips_concurrency_set(16);
            int succeeded = 0;
            constexpr int reads = 3000;
            for (int read = 0; read < reads; ++read) {
                // Tall and thin: many strips, so workers keep taking them.
                const FailingPicture failing = failingPicture(Failing::atOnce, 8, 2048, (read * 7919) % 2048);
                if (ImageEncoder::encode(asPhoto(failing.picture), ImageKind::png, 0.8))
                    ++succeeded;
            }
            return std::to_string(succeeded) + " of " + std::to_string(reads) + " reads answered success";
        },
        std::chrono::seconds(300));
    EXPECT_EQ(answer, "0 of 3000 reads answered success");
}

} // namespace
