#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/Vips.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace Photrel::SelfTest {
namespace {

using vips::VImage;

// The process's resident memory in bytes.
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

VImage srgbOf(const QImage& image)
{
    auto picture = Platform::ImageBridge::fromQImage(image.convertToFormat(QImage::Format_RGBA8888));
    if (!picture)
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make a test picture."));
    return picture->extract_band(0, VImage::option()->set("n", 3));
}

} // namespace

void runColourChecks(const QString& scratch, const QList<OutputFormat>& formats, CheckLog& log)
{
    const QString folder = QDir(scratch).filePath(QStringLiteral("colour"));
    QDir().mkpath(folder);
    const QImage photo = makePhoto(600, 400, 11, false, false, 60);
    QStringList made;
    try {
        const VImage rgb = srgbOf(photo);
        const QByteArray cmyk = QFile::encodeName(QDir(folder).filePath(QStringLiteral("cmyk.jpg")));
        rgb.icc_export(VImage::option()->set("output_profile", "cmyk"))
            .jpegsave(cmyk.constData(), VImage::option()->set("Q", 90));
        const QByteArray wide = QFile::encodeName(QDir(folder).filePath(QStringLiteral("wide16.png")));
        const VImage alpha = VImage::black(600, 400) + 200;
        rgb.icc_export(VImage::option()->set("output_profile", "p3")->set("depth", 16))
            .bandjoin((alpha * 257).cast(VIPS_FORMAT_USHORT))
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
            .pngsave(wide.constData());
        const QByteArray grey = QFile::encodeName(QDir(folder).filePath(QStringLiteral("grey.png")));
        rgb.colourspace(VIPS_INTERPRETATION_B_W).pngsave(grey.constData());
    } catch (const vips::VError& error) {
        vips_error_clear();
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the colour test pictures: ") + QString::fromUtf8(error.what()));
    }
    QStringList failed;
    for (const char* name : {"cmyk.jpg", "wide16.png", "grey.png"}) {
        for (OutputFormat format : formats) {
            for (const bool shrink : {false, true}) {
                ConvertSettings settings;
                settings.format = format;
                settings.destination = Destination::folder;
                settings.outputFolder = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("out")) + u'/');
                if (shrink) {
                    settings.resizeMode = ResizeMode::longest;
                    settings.resizePixels = 300;
                }
                NameReserver reserver;
                const auto outcome = convert(QUrl::fromLocalFile(QDir(folder).filePath(QString::fromLatin1(name))), settings, reserver);
                const int width = shrink ? 300 : 600;
                bool ok = false;
                if (outcome) {
                    const Inspection seen = inspect(outcome->outputURL);
                    ok = seen.decoded && seen.width == width && seen.type == OutputFormats::typeIdentifier(format);
                }
                if (!ok)
                    failed.append(QString::fromLatin1(name) + QStringLiteral(" to ") + OutputFormats::name(format)
                                  + (shrink ? QStringLiteral(" resized") : QString()));
            }
        }
    }
    log.check(QStringLiteral("CMYK, 16-bit wide-colour and greyscale pictures convert to every format, resized or not"),
              failed.isEmpty(), failed.join(QStringLiteral(", ")));
}

void runMemoryChecks(const QString& scratch, CheckLog& log)
{
    const QString folder = QDir(scratch).filePath(QStringLiteral("memory"));
    QDir().mkpath(folder);
    // Drawn by libvips itself, a band at a time: a 24-megapixel picture made
    // in one piece here would weigh on the checks of the tools that follow.
    const QUrl big = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("big.jpg")));
    try {
        const VImage noise = VImage::gaussnoise(6000, 4000, VImage::option()->set("mean", 128.0)->set("sigma", 40.0));
        const VImage ramp = VImage::xyz(6000, 4000)[0] * (255.0 / 6000);
        noise.bandjoin({ramp, (noise + ramp) / 2})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .jpegsave(QFile::encodeName(big.toLocalFile()).constData(), VImage::option()->set("Q", 90));
    } catch (const vips::VError& error) {
        vips_error_clear();
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the 24-megapixel photo: ") + QString::fromUtf8(error.what()));
    }
    ConvertSettings settings;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 1200;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("out")) + u'/');

    // The growth must be the conversion's own, not pictures kept from earlier checks.
    const int cached = vips_cache_get_max();
    vips_cache_set_max(0);
    const qint64 start = residentBytes();
    std::atomic<qint64> peak = start;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max<qint64>(peak, residentBytes());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    NameReserver reserver;
    const auto outcome = convert(big, settings, reserver);
    sampling = false;
    sampler.join();
    vips_cache_set_max(cached);
    const qint64 growth = (peak - start) / 1'000'000;
    const bool small = kSanitized || growth < 48;
    log.check(QStringLiteral("24-megapixel photo is downsampled while decoding: memory grows far less than the 96 MB a "
                             "full decode needs"),
              outcome.ok() && small, QString::number(growth) + QStringLiteral(" MB"));
}

} // namespace Photrel::SelfTest
