/*
 * Converts the photo, the sideways photo and the cutout under different settings, reads the
 * outputs back from disk and logs whether metadata, rotation and transparency came out as
 * expected. The two settings objects are changed between steps, so a step depends on the values
 * left by the one before. A failed conversion throws instead of logging a failed check, because
 * the steps after it need its file.
 */
#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"

#include <QDir>

namespace Photrel::SelfTest {
namespace {

QUrl metadataOutput(const QUrl& source, const ConvertSettings& settings)
{
    // Callers must use the returned URL rather than guess the name, since photo.jpg is converted
    // twice into one folder.
    NameReserver reserver;
    auto outcome = convert(source, settings, reserver);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    return outcome->outputURL;
}

// JPEG is lossy, so near-white counts: 241 in all three channels passes, a single 240 fails. Alpha
// in p[3] is ignored.
bool isWhite(const std::array<uchar, 4>& p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }

} // namespace

void runMetadataChecks(const QString& scratch, const Originals& originals, CheckLog& log)
{
    const QUrl photo = originals.url(QStringLiteral("photo.jpg"));
    const QUrl sideways = originals.url(QStringLiteral("sideways.jpg"));
    const QUrl cutout = originals.url(QStringLiteral("cutout.png"));

    ConvertSettings meta;
    meta.destination = Destination::folder;
    meta.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-meta")) + u'/');

    meta.stripMetadata = false;
    const Inspection kept = inspect(metadataOutput(photo, meta));
    // An empty make or date compares unequal to the expected text, so a lost tag fails the check
    // without throwing.
    log.check(QStringLiteral("metadata kept when asked: GPS, camera and date survive"),
              kept.hasGPS && kept.make == QStringLiteral("SelfTestCam") && kept.dateTaken == QStringLiteral("2026:01:02 03:04:05"),
              QStringLiteral("gps ") + (kept.hasGPS ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", make ")
                  + kept.make.value_or(QStringLiteral("none")) + QStringLiteral(", date ")
                  + kept.dateTaken.value_or(QStringLiteral("none")));

    meta.stripMetadata = true;
    const Inspection stripped = inspect(metadataOutput(photo, meta));
    log.check(QStringLiteral("metadata stripped at original size too"),
              !stripped.hasGPS && !stripped.make && !stripped.dateTaken);

    // Back to keeping metadata, or the GPS check on the turned photo below would fail.
    meta.stripMetadata = false;
    const QUrl upright = metadataOutput(sideways, meta);
    const Inspection turned = inspect(upright);
    log.check(QStringLiteral("sideways photo comes out upright: 800×1200, no rotation note left"),
              turned.width == 800 && turned.height == 1200 && turned.orientation == 1,
              QString::number(turned.width) + QStringLiteral("\u00D7") + QString::number(turned.height)
                  + QStringLiteral(", orientation ") + QString::number(turned.orientation));

    // The size alone can't tell a clockwise turn from a counter-clockwise one, as both give
    // 800×1200. At that width the samples lie at x = 760 and x = 40, and only the right one may be
    // red.
    const Pixels seen = pixels(upright);
    const auto topRight = seen.rgba(seen.width - 40, 40);
    const auto topLeft = seen.rgba(40, 40);
    log.check(QStringLiteral("sideways photo is turned the right way (pixels checked)"),
              isRed(topRight) && !(topLeft[0] > 200 && topLeft[1] < 80),
              QStringLiteral("top-right ") + sampleText(topRight) + QStringLiteral(", top-left ") + sampleText(topLeft));

    log.check(QStringLiteral("rotated photo keeps its GPS when metadata is kept"), turned.hasGPS);

    ConvertSettings alpha;
    alpha.destination = Destination::folder;
    alpha.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-alpha")) + u'/');
    alpha.format = OutputFormat::jpeg;
    const auto white = pixels(metadataOutput(cutout, alpha)).rgba(3, 3);
    log.check(QStringLiteral("transparent PNG to JPEG: see-through areas become white"), isWhite(white),
              QStringLiteral("corner ") + sampleText(white));

    alpha.format = OutputFormat::png;
    alpha.resizeMode = ResizeMode::percent;
    alpha.resizePercent = 50;
    const auto clear = pixels(metadataOutput(cutout, alpha)).rgba(3, 3);
    // Alpha must be exactly 0; the colour under a fully clear pixel doesn't show, so it isn't
    // compared.
    log.check(QStringLiteral("transparent PNG to resized PNG: stays see-through"), clear[3] == 0,
              QStringLiteral("corner ") + sampleText(clear));
}

} // namespace Photrel::SelfTest
