/*
 * Checks cropping, exact sizes and file-size limits in three stages: plans worked out from sizes
 * alone, settings saved and read back, and real conversions whose outputs are opened and measured.
 * The real ones start from a shared base of settings, which small functions adjust; these can be
 * nested, as when a limit is combined with an exact size. A red corner in the test picture shows
 * which part a crop kept, while limits are judged by the size of the file. Conversions that have
 * to work throw when they fail; the impossible limit and the oversized picture examine the outcome
 * themselves.
 */
#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "Platform/Files/ByteCount.h"
#include "Platform/Time/ProcessorClock.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>

#include <cmath>

namespace Photrel::SelfTest {
namespace {

using Adjust = std::function<void(ConvertSettings&)>;

QString sizeText(int width, int height) { return QString::number(width) + QStringLiteral("\u00D7") + QString::number(height); }

// A conversion of the group and what its output reads back as.
struct ShapeOutput {
    // What the conversion reports about its output, kept beside what the file really holds so that
    // a check can compare the two.
    ConversionResult result;
    Inspection seen;
    QString size() const { return sizeText(seen.width, seen.height); }
};

// Adjusts a copy of the base, converts with it and reads the output back. The base stays
// untouched, so a setting changed for one check can't reach the next. A failed conversion throws
// and ends the group.
ShapeOutput shapeConvert(const QUrl& source, const ConvertSettings& base, const Adjust& adjust)
{
    ConvertSettings settings = base;
    // An empty function would throw std::bad_function_call here, so callers that want no change
    // must pass one that does nothing.
    adjust(settings);
    NameReserver reserver;
    auto outcome = convert(source, settings, reserver);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    // The result is moved out first, and the URL to inspect is then taken from its new place.
    ShapeOutput made{std::move(outcome).value(), {}};
    made.seen = inspect(made.result.outputURL);
    return made;
}

// The values are captured by copy because the returned function is called after this one has
// ended. Without an anchor the settings keep their own, which the checks expect to be the middle.
Adjust cropTo(CropShape shape, std::optional<CropAnchor> anchor = std::nullopt)
{
    return [shape, anchor](ConvertSettings& s) {
        s.crop = shape;
        if (anchor)
            s.cropAnchor = *anchor;
    };
}

// Without a fit the settings keep their own, which the checks expect to fill the size and crop the
// rest. With ExactFit::fit, 1200×800 into 500×500 is scaled by 500 / 1200 and becomes 500×333.
Adjust exactTo(qint64 width, qint64 height, std::optional<ExactFit> fit = std::nullopt)
{
    return [width, height, fit](ConvertSettings& s) {
        s.resizeMode = ResizeMode::exact;
        s.exactWidth = width;
        s.exactHeight = height;
        if (fit)
            s.exactFit = *fit;
    };
}

// The extra function runs last, so it can add to the limit or override it. It may be empty and is
// tested before the call.
Adjust limitTo(qint64 amount, SizeUnit unit, const Adjust& more = {})
{
    return [amount, unit, more](ConvertSettings& s) {
        s.limitFileSize = true;
        s.limitAmount = amount;
        s.limitUnit = unit;
        if (more)
            more(s);
    };
}

// Compares plans as text: the left and top of the part kept, its size, an arrow and the size of
// the output. Only numbers go in, so these checks need no picture and no folder.
void runPlanningChecks(CheckLog& log)
{
    // A square from 1200×800 is 800 wide and leaves 400 over, so the middle starts at 200 and the
    // right at 400. A 16:9 crop is 1200 × 9 / 16 = 675 high and leaves 125 over, so the middle
    // starts at 62, with the half pixel dropped, and the bottom at 125.
    const struct {
        const char* name;
        Adjust adjust;
        int width;
        int height;
        const char* expected;
        // True where just the output size matters, so the row doesn't say which part of the
        // picture is kept.
        bool endsWith;
    } rows[] = {
        {"no crop, no resize: the whole picture at its own size", [](ConvertSettings&) {}, 1200, 800,
         "0,0 1200×800 → 1200×800", false},
        {"square crop keeps the middle", cropTo(CropShape::square), 1200, 800, "200,0 800×800 → 800×800", false},
        {"square crop, keep the left", cropTo(CropShape::square, CropAnchor::left), 1200, 800, "0,0 800×800 → 800×800", false},
        {"square crop, keep the right", cropTo(CropShape::square, CropAnchor::right), 1200, 800, "400,0 800×800 → 800×800",
         false},
        {"16:9 crop of a 3:2 picture trims top and bottom", cropTo(CropShape::sixteenNine), 1200, 800,
         "0,62 1200×675 → 1200×675", false},
        {"16:9 crop, keep the top", cropTo(CropShape::sixteenNine, CropAnchor::top), 1200, 800, "0,0 1200×675 → 1200×675",
         false},
        {"16:9 crop, keep the bottom", cropTo(CropShape::sixteenNine, CropAnchor::bottom), 1200, 800,
         "0,125 1200×675 → 1200×675", false},
        {"4:3 on a tall picture is turned to 3:4", cropTo(CropShape::fourThree), 600, 900, "0,50 600×800 → 600×800", false},
        {"4:3 on a tall picture, not turned: a wide strip",
         [](ConvertSettings& s) {
             // Left unturned, 4:3 on a picture 600 wide is 450 high, and the middle starts at (900
             // − 450) / 2 = 225.
             s.crop = CropShape::fourThree;
             s.cropFollowsOrientation = false;
         },
         600, 900, "0,225 600×450 → 600×450", false},
        {"custom 4:5 on a wide picture is turned to 5:4",
         [](ConvertSettings& s) {
             // The picture is wider than tall, so 4:5 is used as 5:4. The full height of 800 gives
             // a width of 1000, and the 200 left over puts the start at 100.
             s.crop = CropShape::custom;
             s.cropWidth = 4;
             s.cropHeight = 5;
         },
         1200, 800, "100,0 1000×800 → 1000×800", false},
        {"a custom shape of 0:0 is treated as 1:1, not a crash",
         [](ConvertSettings& s) {
             // A ratio with a zero side would mean dividing by zero or cropping to nothing; the
             // plan must come out as for a square.
             s.crop = CropShape::custom;
             s.cropWidth = 0;
             s.cropHeight = 0;
         },
         1200, 800, "200,0 800×800 → 800×800", false},
        {"crop, then limit width: 400×400",
         [](ConvertSettings& s) {
             // The width limit applies to the cropped 800 and not to the original 1200, so the
             // square is halved to 400×400.
             s.crop = CropShape::square;
             s.resizeMode = ResizeMode::width;
             s.resizePixels = 400;
         },
         1200, 800, "200,0 800×800 → 400×400", false},
        {"exact 500×500, fill and crop", exactTo(500, 500), 1200, 800, "200,0 800×800 → 500×500", false},
        {"exact 500×500, fit inside: 500×333, nothing cut", exactTo(500, 500, ExactFit::fit), 1200, 800,
         "0,0 1200×800 → 500×333", false},
        {"exact 500×500, stretch: nothing cut", exactTo(500, 500, ExactFit::stretch), 1200, 800, "0,0 1200×800 → 500×500",
         false},
        {"exact size larger than the picture enlarges it", exactTo(2400, 1600), 1200, 800, "0,0 1200×800 → 2400×1600", false},
        {"exact, fit inside, small picture: enlarged to 400×200", exactTo(400, 400, ExactFit::fit), 100, 50,
         "0,0 100×50 → 400×200", false},
        {"an exact size of 0 is treated as 1 pixel, not a crash", exactTo(0, -5), 1200, 800, "→ 1×1", true},
        {"a one-pixel picture survives a crop and a resize",
         [](ConvertSettings& s) {
             // Both the 16:9 shape and the 1% scale would round a side of one pixel to zero, and
             // no side may go below 1.
             s.crop = CropShape::sixteenNine;
             s.resizeMode = ResizeMode::percent;
             s.resizePercent = 1;
         },
         1, 1, "→ 1×1", true},
    };
    for (const auto& row : rows) {
        const QString plan = planText(row.width, row.height, row.adjust);
        const QString expected = QString::fromUtf8(row.expected);
        log.check(QString::fromUtf8(row.name), row.endsWith ? plan.endsWith(expected) : plan == expected, plan);
    }
}

// Saves a full set of settings, reads it back and compares the two as a whole, then checks how a
// limit turns into bytes. A field that is forgotten when saving or reading shows up only if its
// value here differs from the default, so a new setting needs a line here with such a value.
void runSettingsChecks(CheckLog& log)
{
    ToolKit::MemoryDefaults store;
    ConvertSettings saved;
    saved.format = OutputFormat::jpeg;
    saved.quality = 0.8;
    saved.resizeMode = ResizeMode::exact;
    saved.resizePixels = 1920;
    saved.resizePercent = 50;
    saved.exactWidth = 640;
    saved.exactHeight = 360;
    saved.exactFit = ExactFit::fit;
    saved.crop = CropShape::custom;
    saved.cropWidth = 7;
    saved.cropHeight = 3;
    saved.cropAnchor = CropAnchor::bottom;
    saved.cropFollowsOrientation = false;
    saved.limitFileSize = true;
    saved.limitAmount = 250;
    saved.limitUnit = SizeUnit::mb;
    saved.stripMetadata = true;
    saved.destination = Destination::subfolder;
    // Having no folder must come back as no folder; an empty URL would not compare equal.
    saved.outputFolder = std::nullopt;
    saved.save(store);
    log.check(QStringLiteral("crop, exact size and file-size limit are remembered"), ConvertSettings::read(store) == saved);

    // These checks build on each other: the same settings are changed step by step, so their order
    // matters.
    ConvertSettings plain;
    log.check(QStringLiteral("no limit unless switched on"), !plain.limitBytes().has_value());
    // Only the switch is turned on, so this also pins the default limit to 200 and KB.
    plain.limitFileSize = true;
    log.check(QStringLiteral("200 KB is 200,000 bytes"), plain.limitBytes() == std::optional<qint64>(200'000));
    // The units are decimal: 2 MB is 2 × 1,000,000 bytes and not 2 × 1,048,576.
    plain.limitUnit = SizeUnit::mb;
    plain.limitAmount = 2;
    log.check(QStringLiteral("2 MB is 2,000,000 bytes"), plain.limitBytes() == std::optional<qint64>(2'000'000));
}

// Crops and resizes the marked picture, then samples single pixels to see which part was kept. The
// expected results put the red corner at 300 wide and 200 high in a picture of 1200×800. The
// sideways photo repeats the crop with a picture that has to be turned first.
void runShapeChecks(const QUrl& marked, const QUrl& sideways, const ConvertSettings& base, CheckLog& log)
{
    const auto pixelsOf = [](const ShapeOutput& output) { return pixels(output.result.outputURL); };
    {
        // The crop starts at x 0, so the corner keeps its full 300 px and the sample at x 250 lies
        // inside it.
        const ShapeOutput left = shapeConvert(marked, base, cropTo(CropShape::square, CropAnchor::left));
        log.check(QStringLiteral("crop keeping the left: 800×800 with the red corner still at top left"),
                  left.seen.width == 800 && left.seen.height == 800 && isRed(pixelsOf(left).rgba(250, 100)), left.size());
    }
    {
        // The crop starts at x 400, beyond the corner's right edge at 300, so neither sample may
        // be red.
        const ShapeOutput right = shapeConvert(marked, base, cropTo(CropShape::square, CropAnchor::right));
        const Pixels seen = pixelsOf(right);
        log.check(QStringLiteral("crop keeping the right: the red corner is cut away"),
                  right.seen.width == 800 && !isRed(seen.rgba(20, 20)) && !isRed(seen.rgba(250, 100)));
    }
    {
        // The crop starts at x 200, which leaves 300 − 200 = 100 px of the corner. The sample at
        // 50 was at 250 in the original, inside the red; the one at 150 was at 350, outside.
        const Pixels middle = pixelsOf(shapeConvert(marked, base, cropTo(CropShape::square)));
        const auto inside = middle.rgba(50, 100);
        const auto outside = middle.rgba(150, 100);
        log.check(QStringLiteral("crop keeping the middle: only the last 100 px of the red corner remain"),
                  isRed(inside) && !isRed(outside), sampleText(inside) + u' ' + sampleText(outside));
    }
    {
        // The crop starts at y 125, which leaves 200 − 125 = 75 px of the corner, between the
        // samples at y 40 and y 110.
        const ShapeOutput bottom = shapeConvert(marked, base, cropTo(CropShape::sixteenNine, CropAnchor::bottom));
        const Pixels seen = pixelsOf(bottom);
        log.check(QStringLiteral("16:9 keeping the bottom: 1200×675, red corner shortened to 75 px"),
                  bottom.seen.width == 1200 && bottom.seen.height == 675 && isRed(seen.rgba(100, 40))
                      && !isRed(seen.rgba(100, 110)));
    }
    {
        const ShapeOutput exact = shapeConvert(marked, base, exactTo(500, 500));
        log.check(QStringLiteral("exact 500×500, fill and crop: the file is exactly that size"),
                  exact.seen.width == 500 && exact.seen.height == 500, exact.size());
        log.check(QStringLiteral("exact 500×500: the result reports the size written"),
                  exact.result.pixelWidth == 500 && exact.result.pixelHeight == 500);
    }
    {
        // The height sets the scale here, since 360 / 800 = 0.45 is less than 640 / 1200; the
        // width becomes 1200 × 0.45 = 540.
        const ShapeOutput fit = shapeConvert(marked, base, exactTo(640, 360, ExactFit::fit));
        log.check(QStringLiteral("exact 640×360, fit inside: 540×360"), fit.seen.width == 540 && fit.seen.height == 360,
                  fit.size());
    }
    {
        // The two sides are scaled separately, which turns the corner of 300×200 into 160×90. The
        // sample at 60, 40 is well inside.
        const ShapeOutput stretch = shapeConvert(marked, base, exactTo(640, 360, ExactFit::stretch));
        log.check(QStringLiteral("exact 640×360, stretch: 640×360 with the red corner still in place"),
                  stretch.seen.width == 640 && stretch.seen.height == 360 && isRed(pixelsOf(stretch).rgba(60, 40)));
    }
    {
        // The 800×800 left after the crop has to be enlarged; an exact size is a demand, while the
        // width, height and longest side settings are only limits.
        const ShapeOutput larger = shapeConvert(marked, base, exactTo(1500, 1500));
        log.check(QStringLiteral("exact size larger than the picture: enlarged to 1500×1500"),
                  larger.seen.width == 1500 && larger.seen.height == 1500);
    }
    {
        // The order shows in the result: resizing the whole picture to a longest side of 333 would
        // give a height of 222 and not 333.
        const ShapeOutput awkward = shapeConvert(marked, base, [](ConvertSettings& s) {
            s.crop = CropShape::square;
            s.resizeMode = ResizeMode::longest;
            s.resizePixels = 333;
        });
        log.check(QStringLiteral("crop, then limit the longest side to an awkward 333: exactly 333×333"),
                  awkward.seen.width == 333 && awkward.seen.height == 333);
    }
    {
        // Turned a quarter clockwise, the corner moves from top left to top right and covers x 600
        // to 800 and y 0 to 300. Red at the top left would mean the crop was made without the
        // turn.
        const ShapeOutput top = shapeConvert(sideways, base, cropTo(CropShape::square, CropAnchor::top));
        const Pixels seen = pixelsOf(top);
        log.check(QStringLiteral("a rotated photo is cropped the way it is seen: 800×800, red corner at top right"),
                  top.seen.width == 800 && top.seen.height == 800 && isRed(seen.rgba(760, 40)) && !isRed(seen.rgba(40, 40)),
                  top.size());
    }
    {
        // A square kept at the bottom of a picture 1200 high starts at y 400, below the corner's
        // end at 300.
        const Pixels seen = pixelsOf(shapeConvert(sideways, base, cropTo(CropShape::square, CropAnchor::bottom)));
        log.check(QStringLiteral("a rotated photo, keeping the bottom: the red corner is cut away"), !isRed(seen.rgba(760, 40)));
    }
}

// Makes a large JPEG and converts it under a series of limits, comparing the size of the output
// with the limit. The smaller photo serves for the PNG limit and for the limit that can't be met.
void runLimitChecks(const QString& shape, const QUrl& photo, const QList<OutputFormat>& formats, const ConvertSettings& base,
                    CheckLog& log)
{
    QList<PictureEntry> written;
    writePicture(makePhoto(3000, 2000, 11, false, false, 400), QStringLiteral("big.jpg"), QStringLiteral("public.jpeg"),
                 {.details = false, .quality = 0.95}, std::nullopt, shape, written);
    const QUrl big = written.first().url;
    // The limits of 1 MB and less test something only if the photo starts out well above them, so
    // its own size is checked first.
    const qint64 bigBytes = fileSize(big);
    const QString bigText = Platform::ByteCount::format(bigBytes);
    log.info(QStringLiteral("The big test photo is 3000×2000, ") + bigText);
    log.check(QStringLiteral("the big test photo is over 1.5 MB"), bigBytes > 1'500'000, bigText);

    // The base writes PNG, so this sets JPEG together with the limit. The extra function runs
    // after that and may be empty.
    const auto jpegUnder = [](qint64 amount, SizeUnit unit, const Adjust& more = {}) {
        return limitTo(amount, unit, [more](ConvertSettings& s) {
            s.format = OutputFormat::jpeg;
            if (more)
                more(s);
        });
    };
    const auto bytesText = [](const ShapeOutput& output) { return Platform::ByteCount::format(output.result.bytes); };

    {
        // The processor time of the conversion and the inspection (libvips
        // works on a pool, so the whole process's): a busy machine stretches
        // the wall clock, not the work.
        const Platform::ProcessorClock clock(Platform::ProcessorClock::Scope::process);
        const ShapeOutput fitted = shapeConvert(big, base, jpegUnder(200, SizeUnit::kb));
        const double seconds = clock.seconds();
        log.info(bigText + QStringLiteral(" → under 200 KB as JPEG: ") + bytesText(fitted) + QStringLiteral(", ")
                 + fitted.size() + QStringLiteral(", ") + QString::asprintf("%.2f", seconds) + QStringLiteral(" s"));
        const qint64 bytes = fitted.result.bytes;
        log.check(QStringLiteral("JPEG under 200 KB: the file is no bigger than 200,000 bytes"),
                  bytes <= 200'000 && !fitted.result.missedLimit, bytesText(fitted));
        // The limit alone would also be met by a needlessly poor picture, so at least 130,000 of
        // the 200,000 bytes, 65%, must be used.
        log.check(QStringLiteral("JPEG under 200 KB: most of the allowance is used, not thrown away"), bytes >= 130'000,
                  bytesText(fitted));
        log.check(QStringLiteral("JPEG under 200 KB: the size on disk is the size reported"),
                  bytes == fileSize(fitted.result.outputURL));
        // 3000 / 2000 is 1.5, and the tolerance leaves room for sides rounded to whole pixels:
        // 1000×667 gives 1.499. The height is tested first so that nothing is divided by zero.
        log.check(QStringLiteral("JPEG under 200 KB: the picture keeps its proportions"),
                  fitted.seen.height > 0 && std::abs(double(fitted.seen.width) / fitted.seen.height - 1.5) < 0.01,
                  fitted.size());
        log.check(QStringLiteral("JPEG under 200 KB: the reported size matches the file"),
                  fitted.result.pixelWidth == fitted.seen.width && fitted.result.pixelHeight == fitted.seen.height);
        log.check(QStringLiteral("JPEG under 200 KB: done in a few seconds"),
                  Platform::ProcessorClock::within(seconds, 6.0),
                  QString::asprintf("%.2f s", seconds));
    }
    {
        // The size must stay as it is, because reducing the picture is a means to meet a limit and
        // not a result of having one.
        const ShapeOutput met = shapeConvert(big, base, jpegUnder(5, SizeUnit::mb));
        log.check(QStringLiteral("a limit the picture already meets changes nothing about its size: still 3000×2000"),
                  met.seen.width == 3000 && met.seen.height == 2000 && met.result.bytes <= 5'000'000);
    }
    // Kept outside the blocks because the check for 20 KB compares its width with the one found
    // for 1 MB.
    int megabyteWidth = 0;
    {
        const ShapeOutput megabyte = shapeConvert(big, base, jpegUnder(1, SizeUnit::mb));
        megabyteWidth = megabyte.seen.width;
        log.check(QStringLiteral("JPEG under 1 MB: met"), megabyte.result.bytes <= 1'000'000 && !megabyte.result.missedLimit,
                  bytesText(megabyte));
    }
    {
        const ShapeOutput tiny = shapeConvert(big, base, jpegUnder(20, SizeUnit::kb));
        log.check(QStringLiteral("JPEG under 20 KB: met, by making the picture smaller"),
                  tiny.result.bytes <= 20'000 && tiny.seen.width < megabyteWidth && !tiny.result.missedLimit,
                  bytesText(tiny) + QStringLiteral(", ") + tiny.size());
    }
    {
        const ShapeOutput kept = shapeConvert(big, base, jpegUnder(200, SizeUnit::kb, [](ConvertSettings& s) {
            s.stripMetadata = false;
        }));
        log.check(QStringLiteral("under 200 KB with camera info kept: still met"), kept.result.bytes <= 200'000);
    }
    {
        // The limit may push the picture below 1000×1000, so the check asks just for equal sides
        // and not for the exact size.
        const ShapeOutput both = shapeConvert(big, base, jpegUnder(100, SizeUnit::kb, exactTo(1000, 1000)));
        log.check(QStringLiteral("exact size and a limit together: the limit wins, the shape is kept"),
                  both.result.bytes <= 100'000 && both.seen.width == both.seen.height, both.size());
    }
    // The writable formats other than JPEG, tested above, and PNG, tested below.
    for (OutputFormat format : ResultNames::formats(formats, {OutputFormat::jpeg, OutputFormat::png})) {
        const ShapeOutput fitted = shapeConvert(big, base, limitTo(150, SizeUnit::kb, [format](ConvertSettings& s) {
            s.format = format;
        }));
        log.check(OutputFormats::name(format) + QStringLiteral(" under 150 KB: met"),
                  fitted.result.bytes <= 150'000 && !fitted.result.missedLimit,
                  bytesText(fitted) + QStringLiteral(", ") + fitted.size());
    }
    {
        // The base already writes PNG, so the limit is all that's added. PNG is lossless and has
        // no quality to give up in the way JPEG does, so the width must drop below the original
        // 1200.
        const ShapeOutput png = shapeConvert(photo, base, limitTo(300, SizeUnit::kb));
        log.check(QStringLiteral("PNG under 300 KB: met by scaling the picture down"),
                  png.result.bytes <= 300'000 && png.seen.width < 1200 && !png.result.missedLimit,
                  bytesText(png) + QStringLiteral(", ") + png.size());
    }
    {
        // Calls convert directly, because the outcome itself is under test and shapeConvert would
        // turn an error into an exception.
        ConvertSettings settings = base;
        // Builds the adjusting function and applies it at once.
        limitTo(1, SizeUnit::kb)(settings);
        NameReserver reserver;
        const auto outcome = convert(photo, settings, reserver);
        if (!outcome) {
            // The same two checks are logged whether the conversion fails or not, so the log has
            // the same entries either way. Their names have to match in both branches.
            log.check(QStringLiteral("a limit that can't be met: the smallest file is saved and flagged, not an error"), false,
                      outcome.error().message());
            log.check(QStringLiteral("a limit that can't be met: the picture is never shrunk to nothing"), false);
        } else {
            const Inspection seen = inspect(outcome->outputURL);
            // The missed limit is reported in bytes, 1000 for 1 KB, and the file must really be
            // larger than that, so a file that fits can't be flagged by mistake.
            log.check(QStringLiteral("a limit that can't be met: the smallest file is saved and flagged, not an error"),
                      outcome->missedLimit == std::optional<qint64>(1000) && outcome->bytes >= 1001
                          && outcome->bytes == fileSize(outcome->outputURL),
                      Platform::ByteCount::format(outcome->bytes));
            // The shorter side is the one tested, so a long thin picture can't pass on its length
            // alone.
            log.check(QStringLiteral("a limit that can't be met: the picture is never shrunk to nothing"),
                      std::min(seen.width, seen.height) >= 24, sizeText(seen.width, seen.height));
        }
    }
}

} // namespace

// Runs the groups that need no files first, then makes the folder and the marked picture for the
// real conversions. The sideways photo comes from the caller and must show the same red corner, as
// seen after turning.
void runCropLimitChecks(const QString& scratch, const QUrl& photo, const QUrl& sideways, const QList<OutputFormat>& formats,
                        CheckLog& log)
{
    runPlanningChecks(log);
    runSettingsChecks(log);

    const QString shape = QDir(scratch).filePath(QStringLiteral("shape"));
    if (!QDir().mkpath(shape))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + shape);
    QList<PictureEntry> written;
    writePicture(makePhoto(1200, 800, 7, false, true, 160), QStringLiteral("marked.png"), QStringLiteral("public.png"), {},
                 std::nullopt, shape, written);
    ConvertSettings base;
    // A lossless output keeps the encoder from shifting the colours that the shape checks sample.
    base.format = OutputFormat::png;
    base.destination = Destination::folder;
    base.outputFolder = QUrl::fromLocalFile(QDir(shape).filePath(QStringLiteral("out")) + u'/');
    runShapeChecks(written.first().url, sideways, base, log);
    runLimitChecks(shape, photo, formats, base, log);

    // Exact sizes may enlarge, but never past what memory can hold: such a
    // size is refused and nothing is written.
    {
        // The folder is used by this conversion alone, so any file found in it can only come from
        // the refused one.
        ConvertSettings huge = base;
        huge.outputFolder = QUrl::fromLocalFile(QDir(scratch).filePath(QStringLiteral("out-huge")) + u'/');
        // 50,000 × 50,000 is 2.5 billion pixels, or 10 GB at four bytes each.
        exactTo(50000, 50000)(huge);
        NameReserver reserver;
        const auto outcome = convert(photo, huge, reserver);
        // The kind of error is tested too, so a conversion that failed for some other reason
        // doesn't pass. Hidden files are listed as well, which would reveal a temporary file left
        // behind; a folder that was never made also lists as empty.
        log.check(QStringLiteral("an exact size too large to make is refused, and nothing is written"),
                  !outcome && outcome.error().kind == ConvertError::Kind::tooLarge
                      && QDir(huge.outputFolder->toLocalFile()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                  outcome ? QStringLiteral("converted") : outcome.error().message());
    }
}

} // namespace Photrel::SelfTest
