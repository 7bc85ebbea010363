// A picture whose header reads well but whose pixels cannot be decoded is
// unreadable however it is read, on any number of libvips's workers: whole,
// scaled, from bytes, streamed into an encoder, and (a WebP) for a thumbnail. libvips 8.14 lost such
// failures under its workers and gave the picture half black, most of all
// a small WebP, which libvips decodes through a sink inside its loader.
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Platform::ImageEncoder;
using Platform::ImageKind;
using Platform::ImageLoad;
using vips::VImage;

// libvips's number of workers for the life of one case.
class Workers {
public:
    // Started first: starting libvips sets its own count.
    explicit Workers(int count)
        : m_before((Platform::VipsRuntime::ensureEveryFormat(), vips_concurrency_get()))
    {
        vips_concurrency_set(count);
    }
    ~Workers() { vips_concurrency_set(m_before); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

private:
    int m_before;
};

// Grain in every pixel, the same each run.
VImage grain(int width, int height)
{
    auto noise = [&](int seed) {
        return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 40.0)->set("mean", 128.0)->set("seed", seed));
    };
    return noise(1)
        .bandjoin(noise(2))
        .bandjoin(noise(3))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray encoded(const VImage& picture, const char* suffix)
{
    void* data = nullptr;
    size_t length = 0;
    picture.write_to_buffer(suffix, &data, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    g_free(data);
    return bytes;
}

struct Damaged {
    const char* name;
    const char* suffix;
    QByteArray bytes;
};

// Each with its structure whole (chunks and lengths as they were), so its
// header reads, and a run of its pixel data overwritten.
std::vector<Damaged> damagedPictures()
{
    Platform::VipsRuntime::ensureEveryFormat();
    const auto overwritten = [](QByteArray bytes, qsizetype length, char with) {
        bytes.replace(bytes.size() / 2, length, QByteArray(length, with));
        return bytes;
    };
    return {
        {"a PNG", ".png", overwritten(encoded(grain(300, 200), ".png"), 4096, '\0')},
        // Lossless: its decoder refuses damage, where a lossy one mostly
        // decodes it to some other picture.
        {"a small WebP", ".webp", overwritten(encoded(grain(64, 48), ".webp[lossless]"), 64, 'Z')},
        {"a WebP", ".webp", overwritten(encoded(grain(300, 200), ".webp[lossless]"), 64, 'Z')},
    };
}

TEST(ImageLoadDamage, PixelsThatCannotBeDecodedAreUnreadableOnAnyNumberOfWorkers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<Damaged> pictures = damagedPictures();
    const struct Read {
        const char* name;
        std::function<bool(const QString&, const QByteArray&)> gives;
    } reads[] = {
        {"whole", [](const QString& file, const QByteArray&) { return ImageLoad::stored(file).has_value(); }},
        {"scaled", [](const QString& file, const QByteArray&) { return ImageLoad::upright(file, 40).has_value(); }},
        {"from bytes", [](const QString&, const QByteArray& bytes) { return ImageLoad::stored(bytes).has_value(); }},
        {"streamed into a JPEG",
         [](const QString& file, const QByteArray&) {
             const auto picture = ImageLoad::stored(file, ImageLoad::Access::streamed);
             return picture && ImageEncoder::encode(*picture, ImageKind::jpeg, 0.8).has_value();
         }},
    };
    for (const Damaged& picture : pictures) {
        const QString file = folder.filePath(QString::fromLatin1(picture.name) + QString::fromLatin1(picture.suffix));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(picture.bytes) == picture.bytes.size());
        out.close();
        // The damage is in the pixels only.
        ASSERT_TRUE(ImageLoad::header(file)) << picture.name;
        for (const int count : {1, 2, 8, 32}) {
            const Workers workers(count);
            for (const Read& read : reads) {
                for (int run = 0; run < 5; ++run) {
                    SCOPED_TRACE(testing::Message() << picture.name << " read " << read.name << " on " << count
                                                    << " workers, run " << run);
                    EXPECT_FALSE(read.gives(file, picture.bytes));
                }
            }
            // Thumbnails take what a PNG's decoder can give of a damaged
            // picture; a WebP's decoder gives nothing.
            if (QByteArrayView(picture.suffix) != ".webp")
                continue;
            for (int run = 0; run < 5; ++run) {
                SCOPED_TRACE(testing::Message() << picture.name << " read for a thumbnail on " << count
                                                << " workers, run " << run);
                EXPECT_TRUE(Platform::ThumbnailService::picture(file, 40).isNull());
            }
        }
    }
}

} // namespace
