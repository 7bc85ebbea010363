/*
 * Runs the conversion self-test from start to end: it makes a folder of original pictures, takes
 * their fingerprints and hands them to one group of checks after another. The format, resize and
 * quality groups live here; they convert the originals, read the outputs back and log what they
 * find, so a check rests on the written file and not just on what the conversion reports. The
 * originals must be complete before the first group starts, because the groups look them up by
 * file name. A conversion that fails in the format group is counted and reported, while in the
 * quality group it throws and ends the run.
 */
#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "Platform/Files/ByteCount.h"

#include <QDir>
#include <QFileInfo>

namespace Photrel::SelfTest {
namespace {

const QString kTimes = QStringLiteral("\u00D7");

// The slash at the end marks the URL as a folder, so that a name resolved against it lands inside
// the folder and not beside it.
QUrl outputFolder(const QString& scratch, const QString& name)
{
    return QUrl::fromLocalFile(QDir(scratch).filePath(name) + u'/');
}

// Sets just the destination and leaves the rest at the defaults, so a caller changes only the
// fields it wants to test.
ConvertSettings intoFolder(const QString& scratch, const QString& name)
{
    ConvertSettings settings;
    settings.destination = Destination::folder;
    settings.outputFolder = outputFolder(scratch, name);
    return settings;
}

// For conversions whose result the caller can't do without: an error becomes an exception.
ConversionResult convertOrThrow(const QUrl& source, const ConvertSettings& settings)
{
    NameReserver reserver;
    // Not const, so that the result can be moved out below.
    auto outcome = convert(source, settings, reserver);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    return std::move(outcome).value();
}

} // namespace

// Counts, for each format, how many originals pass five tests, then logs one check per test that
// wants the count to equal the number of originals. An original that fails to convert is missing
// from all five counts, so one bad picture fails all five checks of that format.
void runFormatChecks(const QString& scratch, const Originals& originals, const QList<OutputFormat>& formats, CheckLog& log)
{
    const qsizetype count = originals.list.size();
    for (OutputFormat format : formats) {
        const QString name = OutputFormats::name(format);
        ConvertSettings settings;
        settings.format = format;
        settings.quality = 0.7;
        settings.resizeMode = ResizeMode::longest;
        settings.resizePixels = 400;
        settings.stripMetadata = true;
        settings.destination = Destination::folder;
        settings.outputFolder = outputFolder(scratch, QStringLiteral("out-") + OutputFormats::raw(format));
        // Shared by all originals of a format, since their outputs go into the same folder.
        NameReserver reserver;
        int converted = 0;
        int typed = 0;
        int decoded = 0;
        int sized = 0;
        int stripped = 0;
        // The five checks share this list as their detail, so a failed check may also show
        // problems that belong to another.
        QStringList issues;
        for (const PictureEntry& original : originals.list) {
            const auto outcome = convert(original.url, settings, reserver);
            if (!outcome) {
                issues.append(original.name + QStringLiteral(": ") + outcome.error().message());
                continue;
            }
            ++converted;
            Inspection seen;
            // An output that can't be inspected still counts as converted but misses the other
            // four counts.
            try {
                seen = inspect(outcome->outputURL);
            } catch (const ToolKit::FileJobError& error) {
                issues.append(original.name + QStringLiteral(": ") + error.message());
                continue;
            }
            // Both the type found in the file and its suffix must fit; a file that merely has the
            // right suffix fails.
            if (seen.type == OutputFormats::typeIdentifier(format)
                && QFileInfo(outcome->outputURL.toLocalFile()).suffix() == OutputFormats::fileExtension(format))
                ++typed;
            else
                issues.append(original.name + QStringLiteral(": type ") + seen.type);
            if (seen.decoded && seen.varied)
                ++decoded;
            else
                issues.append(original.name + QStringLiteral(": doesn't decode"));
            // The plan comes from the settings under test, so the longer side is also worked out
            // here on its own: 1200 must become 400, while a side of 300 would stay 300. The size
            // in the file and the size reported must both agree with the plan.
            const PicturePlan plan = settings.plan(original.width, original.height);
            const int longer = std::max(original.width, original.height);
            const int expectedLonger = longer >= 400 ? 400 : longer;
            if (seen.width == plan.width && seen.height == plan.height && std::max(plan.width, plan.height) == expectedLonger
                && outcome->pixelWidth == plan.width && outcome->pixelHeight == plan.height)
                ++sized;
            else
                issues.append(original.name + QStringLiteral(": ") + QString::number(seen.width) + kTimes
                              + QString::number(seen.height));
            // Orientation 1 is the EXIF value for upright, so a rotated original must not leave a
            // turn for the viewer to apply.
            if (!seen.hasGPS && !seen.make && !seen.dateTaken && seen.orientation == 1)
                ++stripped;
            else
                issues.append(original.name + QStringLiteral(": metadata left"));
        }
        const QString detail = issues.join(QStringLiteral("; "));
        log.check(name + QStringLiteral(": all ") + QString::number(count) + QStringLiteral(" originals convert"),
                  converted == count, detail);
        log.check(name + QStringLiteral(": output is real ") + name + QStringLiteral(" with .")
                      + OutputFormats::fileExtension(format),
                  typed == count, detail);
        log.check(name + QStringLiteral(": output decodes to a real picture"), decoded == count, detail);
        log.check(name + QStringLiteral(": longest side resized to 400 px, proportions kept"), sized == count, detail);
        log.check(name + QStringLiteral(": GPS, camera and date removed"), stripped == count, detail);
    }
}

// Works through a table: each row names an original, a way to resize, a value and the size the
// output must have. The text that was found is logged as the detail, so a failed row shows the
// actual size.
void runResizeChecks(const QString& scratch, const Originals& originals, CheckLog& log)
{
    // The last two rows use a photo tagged as rotated, seen as 800×1200. A width of 333 gives a
    // height of 1200 × 333 / 800 = 499.5, rounded to 500; a longest side of 1001 gives a width of
    // 800 × 1001 / 1200 = 667.3, rounded to 667.
    const struct {
        const char* name;
        const char* original;
        ResizeMode mode;
        // Pixels for a width, height or longest side, a percentage for percent, and 0 where
        // nothing is resized.
        qint64 value;
        const char* expected;
    } rows[] = {
        {"limit width 300: 1200×800 becomes 300×200", "photo.jpg", ResizeMode::width, 300, "300×200"},
        {"limit height 100: 1200×800 becomes 150×100", "photo.jpg", ResizeMode::height, 100, "150×100"},
        {"limit longest side 600: 1200×800 becomes 600×400", "photo.jpg", ResizeMode::longest, 600, "600×400"},
        {"scale to 25%: 1200×800 becomes 300×200", "photo.jpg", ResizeMode::percent, 25, "300×200"},
        {"keep original size: stays 1200×800", "photo.jpg", ResizeMode::none, 0, "1200×800"},
        {"limit larger than the image: not enlarged", "photo.jpg", ResizeMode::width, 5000, "1200×800"},
        {"awkward width 333 on a rotated photo is exact: 333×500", "sideways.jpg", ResizeMode::width, 333, "333×500"},
        {"awkward longest side 1001 is exact: 667×1001", "sideways.jpg", ResizeMode::longest, 1001, "667×1001"},
    };
    ConvertSettings settings = intoFolder(scratch, QStringLiteral("out-resize"));
    for (const auto& row : rows) {
        const QString found = resized(originals.url(QString::fromLatin1(row.original)), row.mode, row.value, settings);
        // The × in these texts takes two bytes in UTF-8, so reading them as Latin-1, as is done
        // for the plain file names, would garble them.
        log.check(QString::fromUtf8(row.name), found == QString::fromUtf8(row.expected), found);
    }
}

// Converts the same photo at two qualities for each format and compares the file sizes. PNG is
// left out because it is lossless, so a lower quality need not make it smaller.
void runQualityChecks(const QString& scratch, const Originals& originals, const QList<OutputFormat>& formats, CheckLog& log)
{
    ConvertSettings settings = intoFolder(scratch, QStringLiteral("out-quality"));
    const QUrl photo = originals.url(QStringLiteral("photo.jpg"));
    for (OutputFormat format : ResultNames::formats(formats, {OutputFormat::png})) {
        settings.format = format;
        settings.quality = 0.2;
        const ConversionResult low = convertOrThrow(photo, settings);
        settings.quality = 0.9;
        const ConversionResult high = convertOrThrow(photo, settings);
        const QString name = OutputFormats::name(format);
        log.check(name + QStringLiteral(" at 20% quality is smaller than at 90%"), low.bytes < high.bytes,
                  Platform::ByteCount::format(low.bytes) + QStringLiteral(" vs ") + Platform::ByteCount::format(high.bytes));
        // Both files are measured after the second conversion, so that one must not have replaced
        // the first one's output.
        log.check(name + QStringLiteral(": reported size matches the file on disk"),
                  low.bytes == fileSize(low.outputURL) && high.bytes == fileSize(high.outputURL));
    }
}

// Sets up the originals and then runs the groups in order. The originals belong to this function
// and are passed on as const or as URLs, so they must stay in place until the last group returns.
void runConversionChecks(const QString& scratch, CheckLog& log)
{
    // 1. The originals' folder, which makes the scratch folder too.
    Originals originals;
    originals.folder = QDir(scratch).filePath(QStringLiteral("originals"));
    if (!QDir().mkpath(originals.folder))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + originals.folder);

    // 2. What this computer can write.
    const QList<OutputFormat>& writable = OutputFormats::writable();
    log.info(QStringLiteral("This computer can write: ") + ResultNames::formatNames(writable).join(QStringLiteral(", ")));
    // The second list holds what to leave out, so this gives all formats minus the writable ones.
    const QList<OutputFormat> missing = ResultNames::formats(OutputFormats::all(), writable);
    if (!missing.isEmpty())
        log.info(QStringLiteral("Not offered here (libvips has no encoder): ")
                 + ResultNames::formatNames(missing).join(QStringLiteral(", ")));
    // The crop and limit checks write PNG and JPEG whatever this list holds, so these two formats
    // are required and the others are optional.
    log.check(QStringLiteral("JPEG and PNG can be written"),
              writable.contains(OutputFormat::jpeg) && writable.contains(OutputFormat::png));

    // 3. The test originals.
    {
        const PictureProperties photo{.details = true, .quality = 0.95};
        const PictureProperties details{.details = true};
        // Orientation 6 tells a viewer to turn the picture a quarter clockwise. A picture stored
        // as 1200×800 is then seen as 800×1200.
        const PictureProperties sideways{.details = true, .orientation = 6, .quality = 0.95};
        // This one image becomes photo.jpg, scan.tiff and, where HEIC can be written, phone.heic.
        const QImage p1 = makePhoto(1200, 800, 1, false, false, 160);
        const QImage p2 = makePhoto(600, 900, 2, true, false, 160);
        const QImage p3 = makePhoto(1200, 800, 3, false, true, 160);
        auto& list = originals.list;
        writePicture(p1, QStringLiteral("photo.jpg"), QStringLiteral("public.jpeg"), photo, std::nullopt, originals.folder, list);
        writePicture(p2, QStringLiteral("cutout.png"), QStringLiteral("public.png"), {}, std::nullopt, originals.folder, list);
        writePicture(p1, QStringLiteral("scan.tiff"), QStringLiteral("public.tiff"), details, std::nullopt, originals.folder,
                     list);
        const QImage p4 = makePhoto(400, 300, 4, false, false, 160);
        writePicture(p4, QStringLiteral("still.gif"), QStringLiteral("com.compuserve.gif"), {}, std::nullopt, originals.folder,
                     list);
        // The size as seen is passed in, because it differs from that of the image being written.
        writePicture(p3, QStringLiteral("sideways.jpg"), QStringLiteral("public.jpeg"), sideways, QSize(800, 1200),
                     originals.folder, list);
        if (writable.contains(OutputFormat::heic))
            writePicture(p1, QStringLiteral("phone.heic"), QStringLiteral("public.heic"), details, std::nullopt,
                         originals.folder, list);
        else
            log.info(QStringLiteral("No HEIC test original: this computer can't write HEIC to make one"));
        // Five originals are written in any case; the HEIC one is a sixth where it can be made.
        log.check(QStringLiteral("test originals created"), list.size() >= 5,
                  QString::number(list.size()) + QStringLiteral(" files"));
    }

    // 4. The fingerprints later checks compare against.
    originals.prints = fingerprints(originals.list);

    // 5 to 9.
    runFormatChecks(scratch, originals, writable, log);
    runResizeChecks(scratch, originals, log);
    runQualityChecks(scratch, originals, writable, log);
    runMetadataChecks(scratch, originals, log);
    runNamingChecks(scratch, originals, log);

    // 10 to 14.
    runColourChecks(scratch, writable, log);
    runWebpInputCheck(scratch, log);
    runMemoryChecks(scratch, log);
    runScanChecks(scratch, originals, log);
    runCropLimitChecks(scratch, originals.url(QStringLiteral("photo.jpg")), originals.url(QStringLiteral("sideways.jpg")),
                       writable, log);
    runBatchChecks(scratch, originals.url(QStringLiteral("photo.jpg")), originals.url(QStringLiteral("cutout.png")),
                   QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("junk/not-really.jpg"))), log);
    runToolChecks(scratch, originals.url(QStringLiteral("photo.jpg")), log);
}

} // namespace Photrel::SelfTest
