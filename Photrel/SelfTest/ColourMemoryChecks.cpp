/*
 * Makes three pictures with unusual colour (CMYK, 16-bit wide colour with alpha, grey), converts
 * them to the given formats at full size and limited in width, and gathers the failures into one
 * check. A second group converts a 24-megapixel photo while a thread samples the resident memory
 * of the whole process, then compares the peak with a baseline taken just before. For that time it
 * changes the process-wide libvips cache limit, so other work running alongside would blur the
 * result. Setup that fails throws a ToolKit::FileJobError instead of logging a failed check.
 */
#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Engine/StopFlag.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Files/ByteCount.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/Vips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSemaphore>

#include <fstream>
#include <thread>
#include <unistd.h>

namespace Photrel::SelfTest {
namespace {

using vips::VImage;

constexpr bool kMemorySanitized = Platform::Sanitizers::present;

// The process's resident memory in bytes, or none when it cannot be read.
std::optional<quint64> physicalFootprint()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long size = 0;
    unsigned long long resident = 0;
    // The first two numbers in statm are the total and the resident size, both in pages; the total
    // is read just to get past it.
    if (!(statm >> size >> resident))
        return std::nullopt;
    // Pages become bytes here: 25,600 resident pages of 4096 bytes are 104,857,600 bytes.
    return quint64(resident) * quint64(::sysconf(_SC_PAGESIZE));
}

// The sampling thread: the highest footprint seen until the flag is raised.
void sampleFootprint(const StopFlag& stop, quint64& peak, QSemaphore& done)
{
    // The peak is written without a lock, so the caller may read it only once this thread has
    // finished.
    while (!stop.stopped()) {
        // A reading that fails is skipped and leaves the peak as it was.
        if (const auto now = physicalFootprint(); now && *now > peak)
            peak = *now;
        // A rise that comes and goes between two readings is missed, so the peak is a lower bound.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    done.release();
}

// Fills an ellipse per colour in the rectangle at (40 + 90 i, 60 + 50 i) of
// 260 × 200, measured from the bottom-left corner.
void drawOvals(QImage& image, const QList<QColor>& colors)
{
    // The painter ends with this function, so the drawing is complete before a caller reads the
    // pixels.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        painter.setBrush(colors[i]);
        // QImage counts y from the top, so the bottom edge has to be turned round. The second oval
        // in a picture 480 high has its bottom at 110, which puts its rectangle at x 130 and y 480
        // − 110 − 200 = 170.
        const double bottom = 60 + 50 * double(i);
        painter.drawEllipse(QRectF(40 + 90 * double(i), image.height() - bottom - 200, 260, 200));
    }
}

// Callers take bands 0 to 2 as the colours and, for the see-through picture, band 3 as alpha.
VImage rgbBands(const QImage& image)
{
    const auto picture = Platform::ImageBridge::fromQImage(image);
    if (!picture)
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make a test picture."));
    return *picture;
}

// The three pictures of the colour group, written into the folder; the files made.
QStringList writeUnusualPictures(const QString& folder)
{
    QStringList made;
    // Runs one writer and records the path after it succeeds, so the returned list names finished
    // files. A libvips error removes what was written and goes on as a FileJobError; one thrown by
    // rgbBands passes straight through.
    const auto save = [&](const QString& name, const QString& type, const std::function<void(const QByteArray&)>& write) {
        const QString path = QDir(folder).filePath(name);
        try {
            write(QFile::encodeName(path));
        } catch (const vips::VError&) {
            // libvips collects error text in one buffer for the process; left there, it would turn
            // up in the message of a later failure.
            vips_error_clear();
            QFile::remove(path);
            throw ToolKit::FileJobError(QStringLiteral("Couldn't write it as ") + type + u'.');
        }
        made.append(path);
    };

    // Print colours: cyan, magenta and yellow with a fifth of black on white paper.
    QImage print(640, 480, QImage::Format_RGBX8888);
    print.fill(Qt::white);
    drawOvals(print, {QColor::fromRgbF(0, 1, 1), QColor::fromRgbF(1, 0, 1), QColor::fromRgbF(0.8f, 0.8f, 0)});
    // The fourth byte of an RGBX pixel is padding, so three bands go into the profile conversion.
    // The name "cmyk" picks a profile built into libvips, so no profile file is needed.
    save(QStringLiteral("print-cmyk.jpg"), QStringLiteral("public.jpeg"), [&](const QByteArray& file) {
        rgbBands(print)
            .extract_band(0, VImage::option()->set("n", 3))
            .icc_export(VImage::option()->set("output_profile", "cmyk"))
            .jpegsave(file.constData(), VImage::option()->set("Q", 90));
    });

    // Wide colour in 16 bits with see-through parts.
    QImage deep(640, 480, QImage::Format_RGBA8888);
    deep.fill(Qt::transparent);
    drawOvals(deep, {QColor::fromRgbF(1, 0.2f, 0.1f), QColor::fromRgbF(0.1f, 0.8f, 0.3f, 0.8f), QColor::fromRgbF(0.2f, 0.3f, 1)});
    save(QStringLiteral("deep-16bit-p3.png"), QStringLiteral("public.png"), [&](const QByteArray& file) {
        const VImage rgba = rgbBands(deep);
        // The colours go through the profile without alpha, which is joined on afterwards.
        // Multiplying by 257 stretches 8 bits to the full 16: 255 becomes 65,535, and the green
        // oval's 204 becomes 52,428.
        rgba.extract_band(0, VImage::option()->set("n", 3))
            .icc_export(VImage::option()->set("output_profile", "p3")->set("depth", 16))
            .bandjoin((rgba[3] * 257).cast(VIPS_FORMAT_USHORT))
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
            .pngsave(file.constData());
    });

    // Grey.
    QImage grey(640, 480, QImage::Format_Grayscale8);
    grey.fill(QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    drawOvals(grey, {QColor::fromRgbF(0.1f, 0.1f, 0.1f), QColor::fromRgbF(0.5f, 0.5f, 0.5f), QColor::fromRgbF(0.3f, 0.3f, 0.3f)});
    save(QStringLiteral("grey.png"), QStringLiteral("public.png"), [&](const QByteArray& file) {
        // QImage pads its lines to a multiple of four bytes, while libvips expects rows without
        // gaps. Copying just the width of each line keeps this right for widths that need padding,
        // which 640 does not.
        QByteArray rows;
        for (int y = 0; y < grey.height(); ++y)
            rows.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
        // libvips reads these bytes in place and does not copy them, so the array must live until
        // the PNG is saved.
        VImage::new_from_memory(rows.data(), size_t(rows.size()), grey.width(), grey.height(), 1, VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W))
            .pngsave(file.constData());
    });
    return made;
}

} // namespace

// Tries each picture twice per format, so three pictures and four formats make 24 conversions. A
// failure is noted and the loop goes on, so the check's detail shows all the combinations that
// went wrong.
void runColourChecks(const QString& scratch, const QList<OutputFormat>& formats, CheckLog& log)
{
    const QString folder = QDir(scratch).filePath(QStringLiteral("unusual"));
    if (!QDir().mkpath(folder))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + folder);
    const QStringList inputs = writeUnusualPictures(folder);
    QStringList failures;
    int conversions = 0;
    for (OutputFormat format : formats) {
        for (ResizeMode mode : {ResizeMode::none, ResizeMode::width}) {
            for (const QString& input : inputs) {
                ConvertSettings settings;
                settings.format = format;
                settings.resizeMode = mode;
                settings.resizePixels = 333;
                settings.destination = Destination::folder;
                settings.outputFolder = QUrl::fromLocalFile(
                    QDir(scratch).filePath(QStringLiteral("out-unusual-") + OutputFormats::raw(format) + u'-' + raw(mode)) + u'/');
                ++conversions;
                const QString failure = QFileInfo(input).fileName() + QStringLiteral(" to ") + OutputFormats::name(format)
                                      + QStringLiteral(": ");
                NameReserver reserver;
                const auto outcome = convert(QUrl::fromLocalFile(input), settings, reserver);
                if (!outcome) {
                    failures.append(failure + outcome.error().message());
                    continue;
                }
                try {
                    const Inspection seen = inspect(outcome->outputURL);
                    // The test pictures are 640 wide, so that is the width expected when nothing
                    // is resized.
                    const int width = mode == ResizeMode::none ? 640 : 333;
                    if (!(seen.decoded && seen.varied && seen.width == width
                          && seen.type == OutputFormats::typeIdentifier(format)))
                        failures.append(failure + QString::number(seen.width) + QStringLiteral("\u00D7")
                                        + QString::number(seen.height));
                } catch (const ToolKit::FileJobError& error) {
                    // An output that can't be read back counts against its own conversion and
                    // doesn't stop the group.
                    failures.append(failure + error.message());
                }
            }
        }
    }
    // No failures would also be the result of having no pictures to convert, which is why their
    // number is tested too.
    log.check(QStringLiteral("CMYK, 16-bit wide-colour and greyscale pictures convert to every format, resized or not"),
              inputs.size() == 3 && failures.isEmpty(),
              failures.isEmpty() ? QString::number(conversions) + QStringLiteral(" conversions")
                                 : failures.join(QStringLiteral("; ")));
}

void runMemoryChecks(const QString& scratch, CheckLog& log)
{
    const QUrl big = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("big.jpg")));
    {
        // The block lets go of the list before the baseline is taken. At 6000 × 4000 the photo has
        // 24 million pixels.
        QList<PictureEntry> written;
        writePicture(makePhoto(6000, 4000, 9, false, false, 400), QStringLiteral("big.jpg"), QStringLiteral("public.jpeg"),
                     {.details = false, .quality = 0.85}, std::nullopt, scratch, written);
    }
    ConvertSettings settings;
    settings.resizeMode = ResizeMode::longest;
    // The longest side goes from 6000 to 1000, so the other becomes 4000 / 6 = 666.7, rounded to
    // 667.
    settings.resizePixels = 1000;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-big")) + u'/');

    // The growth must be the conversion's own: nothing kept from drawing the
    // photo or from earlier checks, and nothing cached while it runs.
    const int cached = vips_cache_get_max();
    vips_cache_set_max(0);
    Platform::HeapPolicy::giveBack();
    const quint64 baseline = physicalFootprint().value_or(0);
    StopFlag stop;
    quint64 peak = baseline;
    QSemaphore done;
    // The thread holds references to three local variables, so it must be joined before they go
    // out of scope.
    std::thread sampler([&] { sampleFootprint(stop, peak, done); });
    NameReserver reserver;
    const auto outcome = convert(big, settings, reserver);
    // Raised whether or not the conversion worked, as the sampler would otherwise never end and
    // the wait below would hang.
    stop.raise();
    done.acquire();
    sampler.join();
    // Put back before the outcome is looked at, so that a failed conversion can't leave the cache
    // switched off for later checks.
    vips_cache_set_max(cached);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());

    const Inspection seen = inspect(outcome->outputURL);
    log.check(QStringLiteral("24-megapixel photo (") + Platform::ByteCount::format(fileSize(big))
                  + QStringLiteral(") resizes to 1000×667"),
              seen.decoded && seen.width == 1000 && seen.height == 667,
              QString::number(seen.width) + QStringLiteral("\u00D7") + QString::number(seen.height));
    // The values are unsigned, so they are compared before subtracting. At four bytes a pixel a
    // full decode takes 6000 × 4000 × 4 = 96,000,000 bytes; the limit of 48 below is about half of
    // that.
    const double growth = peak > baseline ? double(peak - baseline) / 1048576.0 : 0.0;
    // A sanitizer's shadow memory grows with every allocation: the limit holds for ordinary builds only.
    log.check(QStringLiteral("24-megapixel photo is downsampled while decoding: memory grows far less than the 96 MB a full "
                             "decode needs"),
              kMemorySanitized || growth < 48, QString::asprintf("grew %.1f MB at peak", growth));
}

} // namespace Photrel::SelfTest
