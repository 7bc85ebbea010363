// A picture whose header reads well but whose pixels cannot be decoded is
// unreadable however it is read, on any number of libvips's workers: whole,
// scaled, from bytes, streamed into an encoder, and (a WebP) for a
// thumbnail. libvips 8.14 lost such failures under its workers and gave the
// picture part black, most of all a small WebP, which libvips decodes
// through a sink inside its loader.
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/DamagedPictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Platform::ImageEncoder;
using Platform::ImageKind;
using Platform::ImageLoad;

TEST(ImageLoadDamage, PixelsThatCannotBeDecodedAreUnreadableOnAnyNumberOfWorkers)
{
    const TestSupport::QuietVipsWarnings quiet;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<TestSupport::DamagedPicture> pictures = TestSupport::damagedPictures();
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
    for (const TestSupport::DamagedPicture& picture : pictures) {
        const QString file = folder.filePath(QString::fromLatin1(picture.name) + QString::fromLatin1(picture.suffix));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(picture.bytes) == picture.bytes.size());
        out.close();
        // The damage is in the pixels only.
        ASSERT_TRUE(ImageLoad::header(file)) << picture.name;
        for (const int count : TestSupport::VipsWorkers::counts()) {
            const TestSupport::VipsWorkers workers(count);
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
