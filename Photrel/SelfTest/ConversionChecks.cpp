#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Photrel::SelfTest {
namespace {

QStringList names(const QList<OutputFormat>& formats)
{
    QStringList list;
    for (OutputFormat format : formats)
        list.append(OutputFormats::name(format));
    return list;
}

QUrl folderUrl(const QString& scratch, const QString& name)
{
    const QString path = QDir(scratch).filePath(name);
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path + u'/');
}

ConversionResult convertOrThrow(const QUrl& source, const ConvertSettings& settings)
{
    NameReserver reserver;
    auto outcome = convert(source, settings, reserver);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    return outcome.value();
}

ConvertSettings into(const QString& scratch, const QString& folder)
{
    ConvertSettings settings;
    settings.destination = Destination::folder;
    settings.outputFolder = folderUrl(scratch, folder);
    return settings;
}

bool reddish(const std::array<uchar, 4>& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }

} // namespace

void runConversionChecks(const QString& scratch, CheckLog& log)
{
    // Originals.
    const QString originals = QDir(scratch).filePath(QStringLiteral("originals"));
    if (!QDir().mkpath(originals))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make ") + originals);

    // What this computer can write.
    const QList<OutputFormat>& writable = OutputFormats::writable();
    log.info(QStringLiteral("This computer can write: ") + names(writable).join(QStringLiteral(", ")));
    QList<OutputFormat> missing;
    for (OutputFormat format : OutputFormats::all())
        if (!writable.contains(format))
            missing.append(format);
    if (!missing.isEmpty())
        log.info(QStringLiteral("Not offered here (libvips has no encoder): ") + names(missing).join(QStringLiteral(", ")));
    log.check(QStringLiteral("JPEG and PNG can be written"),
              writable.contains(OutputFormat::jpeg) && writable.contains(OutputFormat::png));

    // The test originals.
    QList<PictureEntry> list;
    const QImage p1 = makePhoto(1200, 800, 1, false, false, 160);
    const QImage p2 = makePhoto(600, 900, 2, true, false, 160);
    const QImage p3 = makePhoto(1200, 800, 3, false, true, 160);
    const QImage p4 = makePhoto(400, 300, 4, false, false, 160);
    PictureProperties photo{true, std::nullopt, 0.95};
    writePicture(p1, QStringLiteral("photo.jpg"), QStringLiteral("public.jpeg"), photo, std::nullopt, originals, list);
    writePicture(p2, QStringLiteral("cutout.png"), QStringLiteral("public.png"), {}, std::nullopt, originals, list);
    writePicture(p1, QStringLiteral("scan.tiff"), QStringLiteral("public.tiff"), {true, std::nullopt, std::nullopt},
                 std::nullopt, originals, list);
    writePicture(p4, QStringLiteral("still.gif"), QStringLiteral("com.compuserve.gif"), {}, std::nullopt, originals, list);
    writePicture(p3, QStringLiteral("sideways.jpg"), QStringLiteral("public.jpeg"), {true, 6, 0.95}, QSize(800, 1200),
                 originals, list);
    if (writable.contains(OutputFormat::heic))
        writePicture(p1, QStringLiteral("phone.heic"), QStringLiteral("public.heic"), {true, std::nullopt, std::nullopt},
                     std::nullopt, originals, list);
    else
        log.info(QStringLiteral("No HEIC test original: this computer can't write HEIC to make one"));
    log.check(QStringLiteral("test originals created"), list.size() >= 5, QString::number(list.size()) + QStringLiteral(" files"));
    const auto prints = fingerprints(list);
    const QUrl photoUrl = list[0].url;
    const QUrl cutoutUrl = list[1].url;
    const QUrl sidewaysUrl = list[4].url;

    // Every writable format writes its own kind of file at the right size.
    for (OutputFormat format : writable) {
        ConvertSettings settings = into(scratch, QStringLiteral("out-") + OutputFormats::raw(format));
        settings.format = format;
        const ConversionResult result = convertOrThrow(photoUrl, settings);
        const Inspection seen = inspect(result.outputURL);
        log.check(OutputFormats::name(format) + QStringLiteral(": writes its own kind of file at the right size"),
                  seen.type == OutputFormats::typeIdentifier(format) && seen.width == 1200 && seen.height == 800
                      && result.bytes == fileSize(result.outputURL),
                  seen.type + u' ' + QString::number(seen.width) + QStringLiteral("\u00D7") + QString::number(seen.height));
    }

    // Resizing.
    const struct {
        const char* name;
        bool sideways;
        ResizeMode mode;
        qint64 value;
        const char* expected;
    } sizes[] = {
        {"limit width 300: 1200×800 becomes 300×200", false, ResizeMode::width, 300, "300×200"},
        {"limit height 100: 1200×800 becomes 150×100", false, ResizeMode::height, 100, "150×100"},
        {"limit longest side 600: 1200×800 becomes 600×400", false, ResizeMode::longest, 600, "600×400"},
        {"scale to 25%: 1200×800 becomes 300×200", false, ResizeMode::percent, 25, "300×200"},
        {"keep original size: stays 1200×800", false, ResizeMode::none, 0, "1200×800"},
        {"limit larger than the image: not enlarged", false, ResizeMode::width, 5000, "1200×800"},
        {"awkward width 333 on a rotated photo is exact: 333×500", true, ResizeMode::width, 333, "333×500"},
        {"awkward longest side 1001 is exact: 667×1001", true, ResizeMode::longest, 1001, "667×1001"},
    };
    for (const auto& row : sizes) {
        ConvertSettings settings = into(scratch, QStringLiteral("out-resize"));
        const QString found = resized(row.sideways ? sidewaysUrl : photoUrl, row.mode, row.value, settings);
        log.check(QString::fromUtf8(row.name), found == QString::fromUtf8(row.expected), found);
    }

    // A sideways photo comes out upright: the marker of its stored top left shows at the top right.
    {
        const ConversionResult result = convertOrThrow(sidewaysUrl, into(scratch, QStringLiteral("out-meta")));
        const Pixels upright = pixels(result.outputURL);
        const bool turned = upright.width == 800 && upright.height == 1200
                         && reddish(upright.rgba(upright.width - 20, 20)) && !reddish(upright.rgba(20, 20));
        const Inspection seen = inspect(result.outputURL);
        log.check(QStringLiteral("sideways photo is turned the right way (pixels checked)"), turned && seen.orientation == 1,
                  QString::number(upright.width) + QStringLiteral("\u00D7") + QString::number(upright.height));
    }

    // Metadata is left out unless asked for.
    {
        ConvertSettings settings = into(scratch, QStringLiteral("out-meta"));
        const Inspection stripped = inspect(convertOrThrow(photoUrl, settings).outputURL);
        log.check(QStringLiteral("location, camera and date are removed by default"),
                  !stripped.hasGPS && !stripped.make && !stripped.dateTaken);
        settings.stripMetadata = false;
        const Inspection kept = inspect(convertOrThrow(photoUrl, settings).outputURL);
        log.check(QStringLiteral("location, camera and date are kept when asked"),
                  kept.hasGPS && kept.make == QStringLiteral("SelfTestCam") && kept.dateTaken == QStringLiteral("2026:01:02 03:04:05"),
                  kept.make.value_or(QStringLiteral("no camera")));
    }

    // Transparency.
    {
        const ConversionResult result = convertOrThrow(cutoutUrl, into(scratch, QStringLiteral("out-alpha")));
        const Pixels flat = pixels(result.outputURL);
        const auto corner = flat.rgba(5, 5);
        log.check(QStringLiteral("transparent PNG to JPEG: see-through areas become white"),
                  corner[0] >= 250 && corner[1] >= 250 && corner[2] >= 250 && corner[3] == 255,
                  QStringLiteral("%1,%2,%3").arg(corner[0]).arg(corner[1]).arg(corner[2]));
        ConvertSettings png = into(scratch, QStringLiteral("out-alpha"));
        png.format = OutputFormat::png;
        const Pixels clear = pixels(convertOrThrow(cutoutUrl, png).outputURL);
        log.check(QStringLiteral("transparent PNG to PNG: see-through areas stay see-through"), clear.rgba(5, 5)[3] == 0);
    }

    // Names never collide.
    {
        QList<PictureEntry> twins;
        for (const char* side : {"twin/a", "twin/b"}) {
            const QString folder = QDir(scratch).filePath(QString::fromLatin1(side));
            QDir().mkpath(folder);
            writePicture(p4, QStringLiteral("PHOTO.jpg"), QStringLiteral("public.jpeg"), {}, std::nullopt, folder, twins);
        }
        ConvertSettings settings = into(scratch, QStringLiteral("out-twin"));
        NameReserver shared;
        const auto first = convert(twins[0].url, settings, shared);
        const auto second = convert(twins[1].url, settings, shared);
        const bool both = first && second && first->outputURL != second->outputURL
                       && QFileInfo::exists(first->outputURL.toLocalFile())
                       && QFileInfo::exists(second->outputURL.toLocalFile());
        log.check(QStringLiteral("same-named images from two folders both survive in one output folder"), both,
                  both ? first->outputURL.fileName() + QStringLiteral(", ") + second->outputURL.fileName() : QString());
    }

    // The originals are as they were.
    {
        QStringList changed;
        for (const auto& [url, print] : prints)
            if (fingerprint(url) != print)
                changed.append(url.fileName());
        log.check(QStringLiteral("originals are byte-for-byte untouched, modification dates included"), changed.isEmpty(),
                  changed.join(QStringLiteral(", ")));
    }

    // Broken input.
    {
        const QString junk = QDir(scratch).filePath(QStringLiteral("junk"));
        QDir().mkpath(junk);
        QFile text(QDir(junk).filePath(QStringLiteral("not-really.jpg")));
        text.open(QIODevice::WriteOnly);
        text.write("This is a note, not a picture.\n");
        text.close();
        QFile empty(QDir(junk).filePath(QStringLiteral("empty.png")));
        empty.open(QIODevice::WriteOnly);
        empty.close();
        bool plain = true;
        for (const QString& name : {QStringLiteral("not-really.jpg"), QStringLiteral("empty.png")}) {
            NameReserver reserver;
            const auto outcome = convert(QUrl::fromLocalFile(QDir(junk).filePath(name)), ConvertSettings(), reserver);
            plain = plain && !outcome && outcome.error().message() == u"Couldn't read this file as an image.";
        }
        plain = plain && !QFileInfo::exists(QDir(junk).filePath(QStringLiteral("Converted")));
        log.check(QStringLiteral("a broken or empty file gives a plain error, not a crash, and no output"), plain);
    }

    // Replacing goes through a Trash folder of the test's own, never the user's.
    {
        const QString folder = QDir(scratch).filePath(QStringLiteral("replace"));
        const QString bin = QDir(scratch).filePath(QStringLiteral("test-trash"));
        QDir().mkpath(bin);
        QList<PictureEntry> own;
        QDir().mkpath(folder);
        writePicture(p4, QStringLiteral("holiday.png"), QStringLiteral("public.png"), {}, std::nullopt, folder, own);
        writePicture(p4, QStringLiteral("kept.png"), QStringLiteral("public.png"), {}, std::nullopt, folder, own);
        const TrashAction moveInto = [bin](const QUrl& file) -> std::optional<QString> {
            const QString target = QDir(bin).filePath(file.fileName());
            return QFile::rename(file.toLocalFile(), target) ? std::optional<QString>(target) : std::nullopt;
        };
        ConvertSettings settings;
        settings.destination = Destination::replace;
        NameReserver reserver;
        const auto replaced = convert(own[0].url, settings, reserver, std::nullopt, moveInto);
        const bool swapped = replaced && replaced->outputURL.fileName() == u"holiday.jpg"
                          && QFileInfo::exists(QDir(bin).filePath(QStringLiteral("holiday.png")))
                          && !QFileInfo::exists(own[0].url.toLocalFile())
                          && inspect(replaced->outputURL).type == u"public.jpeg";
        log.check(QStringLiteral("replace: the original goes to the Trash and the converted file takes its place"), swapped);

        const Fingerprint before = fingerprint(own[1].url);
        NameReserver second;
        const auto refused = convert(own[1].url, settings, second, std::nullopt,
                                     [](const QUrl&) -> std::optional<QString> { return std::nullopt; });
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        log.check(QStringLiteral("replace, Trash unavailable: reported as an error, original left alone, no stray files"),
                  !refused && refused.error().kind == ConvertError::Kind::cannotTrash && fingerprint(own[1].url) == before
                      && left == QStringList{QStringLiteral("holiday.jpg"), QStringLiteral("kept.png")},
                  left.join(QStringLiteral(", ")));
    }

    runColourChecks(scratch, writable, log);
    runMemoryChecks(scratch, log);
    runCropLimitChecks(scratch, photoUrl, log);
    runBatchChecks(scratch, photoUrl, log);
    runToolChecks(scratch, photoUrl, log);
}

} // namespace Photrel::SelfTest
