#include "Photrel/Settings/ConvertSettings.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <gtest/gtest.h>

using namespace Photrel;
using ToolKit::MemoryDefaults;

namespace {

const QList<OutputFormat> kAllWritable = OutputFormats::all();

ConvertSettings readBack(const MemoryDefaults& store, const QList<OutputFormat>& writable = kAllWritable)
{
    return ConvertSettings::read(store, writable);
}

} // namespace

TEST(ConvertSettings, DefaultsAreThePlainInitialValues)
{
    const ConvertSettings settings;
    EXPECT_EQ(settings.format, OutputFormat::jpeg);
    EXPECT_DOUBLE_EQ(settings.quality, 0.8);
    EXPECT_EQ(settings.resizeMode, ResizeMode::none);
    EXPECT_EQ(settings.resizePixels, 1920);
    EXPECT_EQ(settings.resizePercent, 50);
    EXPECT_EQ(settings.exactWidth, 1200);
    EXPECT_EQ(settings.exactHeight, 800);
    EXPECT_EQ(settings.exactFit, ExactFit::crop);
    EXPECT_EQ(settings.crop, CropShape::none);
    EXPECT_EQ(settings.cropWidth, 4);
    EXPECT_EQ(settings.cropHeight, 5);
    EXPECT_EQ(settings.cropAnchor, CropAnchor::center);
    EXPECT_TRUE(settings.cropFollowsOrientation);
    EXPECT_FALSE(settings.limitFileSize);
    EXPECT_EQ(settings.limitAmount, 200);
    EXPECT_EQ(settings.limitUnit, SizeUnit::kb);
    EXPECT_TRUE(settings.stripMetadata);
    EXPECT_EQ(settings.destination, Destination::subfolder);
    EXPECT_FALSE(settings.outputFolder.has_value());
    EXPECT_EQ(readBack(MemoryDefaults()), settings);
}

TEST(ConvertSettings, FormatTable)
{
    struct Row {
        OutputFormat format;
        const char* raw;
        const char* name;
        const char* extension;
        const char* type;
    };
    const Row rows[] = {
        {OutputFormat::jpeg, "jpeg", "JPEG", "jpg", "public.jpeg"},
        {OutputFormat::png, "png", "PNG", "png", "public.png"},
        {OutputFormat::heic, "heic", "HEIC", "heic", "public.heic"},
        {OutputFormat::webp, "webp", "WebP", "webp", "org.webmproject.webp"},
        {OutputFormat::avif, "avif", "AVIF", "avif", "public.avif"},
    };
    QList<OutputFormat> order;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raw);
        order.append(row.format);
        EXPECT_EQ(OutputFormats::raw(row.format), QString::fromLatin1(row.raw));
        EXPECT_EQ(OutputFormats::name(row.format), QString::fromLatin1(row.name));
        EXPECT_EQ(OutputFormats::fileExtension(row.format), QString::fromLatin1(row.extension));
        EXPECT_EQ(OutputFormats::typeIdentifier(row.format), QString::fromLatin1(row.type));
        EXPECT_EQ(OutputFormats::from(QString::fromLatin1(row.raw)), row.format);
    }
    EXPECT_EQ(OutputFormats::all(), order);
    EXPECT_FALSE(OutputFormats::from(QStringLiteral("JPEG")).has_value());
}

TEST(ConvertSettings, ThisComputerWritesEveryFormat)
{
    // Debian's libvips carries JPEG, PNG, WebP and libheif with HEVC and AV1 encoders.
    EXPECT_EQ(OutputFormats::writable(), OutputFormats::all());
}

TEST(ConvertSettings, ChoicesReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(fromRaw<ResizeMode>(QStringLiteral("longest")), ResizeMode::longest);
    EXPECT_EQ(fromRaw<CropShape>(QStringLiteral("sixteenNine")), CropShape::sixteenNine);
    EXPECT_EQ(fromRaw<CropAnchor>(QStringLiteral("right")), CropAnchor::right);
    EXPECT_EQ(fromRaw<ExactFit>(QStringLiteral("stretch")), ExactFit::stretch);
    EXPECT_EQ(fromRaw<SizeUnit>(QStringLiteral("mb")), SizeUnit::mb);
    EXPECT_EQ(fromRaw<Destination>(QStringLiteral("replace")), Destination::replace);
    EXPECT_FALSE(fromRaw<CropShape>(QStringLiteral("Square")).has_value());
    EXPECT_FALSE(fromRaw<ResizeMode>(QString()).has_value());
}

TEST(ConvertSettings, SaveWritesAllNineteenKeysWithTheirTypes)
{
    MemoryDefaults store;
    ConvertSettings settings;
    settings.outputFolder = QUrl::fromLocalFile(QStringLiteral("/pictures/out/"));
    settings.destination = Destination::folder;
    settings.save(store);
    EXPECT_EQ(store.values.size(), 19);
    EXPECT_EQ(store.values.value(QStringLiteral("format")), QVariant(QStringLiteral("jpeg")));
    EXPECT_EQ(store.values.value(QStringLiteral("quality")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(store.values.value(QStringLiteral("resizePixels")).toLongLong(), 1920);
    EXPECT_EQ(store.values.value(QStringLiteral("stripMetadata")).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(store.values.value(QStringLiteral("outputFolder")), QVariant(QStringLiteral("/pictures/out")));
    EXPECT_EQ(store.values.value(QStringLiteral("destination")), QVariant(QStringLiteral("folder")));
    EXPECT_EQ(store.values.value(QStringLiteral("limitUnit")), QVariant(QStringLiteral("kb")));
}

TEST(ConvertSettings, SaveThenReadGivesTheSameValues)
{
    ConvertSettings settings;
    settings.format = OutputFormat::webp;
    settings.quality = 0.55;
    settings.resizeMode = ResizeMode::exact;
    settings.exactWidth = 640;
    settings.exactHeight = 360;
    settings.exactFit = ExactFit::fit;
    settings.crop = CropShape::custom;
    settings.cropWidth = 7;
    settings.cropHeight = 3;
    settings.cropAnchor = CropAnchor::bottom;
    settings.cropFollowsOrientation = false;
    settings.limitFileSize = true;
    settings.limitAmount = 2;
    settings.limitUnit = SizeUnit::mb;
    settings.stripMetadata = false;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(QStringLiteral("/pictures/out/"));
    MemoryDefaults store;
    settings.save(store);
    EXPECT_EQ(readBack(store), settings);
}

TEST(ConvertSettings, DestinationsComeBackAsTheRulesSay)
{
    struct Row {
        Destination saved;
        bool withFolder;
        Destination read;
    };
    const Row rows[] = {
        {Destination::replace, false, Destination::subfolder},
        {Destination::replace, true, Destination::subfolder},
        {Destination::folder, false, Destination::subfolder},
        {Destination::folder, true, Destination::folder},
        {Destination::subfolder, true, Destination::subfolder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(raw(row.saved).toStdString() + (row.withFolder ? " with a folder" : " without a folder"));
        ConvertSettings settings;
        settings.destination = row.saved;
        if (row.withFolder)
            settings.outputFolder = QUrl::fromLocalFile(QStringLiteral("/out/"));
        MemoryDefaults store;
        settings.save(store);
        EXPECT_EQ(readBack(store).destination, row.read);
    }
}

TEST(ConvertSettings, ReadingTakesOnlyValidValues)
{
    struct Row {
        const char* key;
        QVariant stored;
        std::function<bool(const ConvertSettings&)> holds;
    };
    const QList<Row> rows = {
        {"quality", 2.0, [](const ConvertSettings& s) { return s.quality == 1.0; }},
        {"quality", 0, [](const ConvertSettings& s) { return s.quality == 0.05; }},
        {"quality", -3.5, [](const ConvertSettings& s) { return s.quality == 0.05; }},
        {"quality", QStringLiteral("0.5"), [](const ConvertSettings& s) { return s.quality == 0.5; }},
        // Something that is no number keeps the default instead of the worst quality.
        {"quality", QStringLiteral("high"), [](const ConvertSettings& s) { return s.quality == 0.8; }},
        {"quality", QVariant(QStringList{QStringLiteral("x")}), [](const ConvertSettings& s) { return s.quality == 0.8; }},
        {"resizePixels", -5, [](const ConvertSettings& s) { return s.resizePixels == 1920; }},
        {"resizePixels", 0, [](const ConvertSettings& s) { return s.resizePixels == 1920; }},
        {"resizePixels", 800, [](const ConvertSettings& s) { return s.resizePixels == 800; }},
        {"resizePercent", 250, [](const ConvertSettings& s) { return s.resizePercent == 250; }},
        {"format", QStringLiteral("tiff"), [](const ConvertSettings& s) { return s.format == OutputFormat::jpeg; }},
        {"format", QStringLiteral("avif"), [](const ConvertSettings& s) { return s.format == OutputFormat::avif; }},
        {"resizeMode", QStringLiteral("bogus"), [](const ConvertSettings& s) { return s.resizeMode == ResizeMode::none; }},
        {"limitUnit", QStringLiteral("gb"), [](const ConvertSettings& s) { return s.limitUnit == SizeUnit::kb; }},
        {"limitUnit", QStringLiteral("mb"), [](const ConvertSettings& s) { return s.limitUnit == SizeUnit::mb; }},
        {"stripMetadata", false, [](const ConvertSettings& s) { return !s.stripMetadata; }},
        {"stripMetadata", QStringLiteral("no"), [](const ConvertSettings& s) { return !s.stripMetadata; }},
        {"limitFileSize", QStringLiteral("YES"), [](const ConvertSettings& s) { return s.limitFileSize; }},
        {"cropWidth", QStringLiteral("+16"), [](const ConvertSettings& s) { return s.cropWidth == 16; }},
        {"outputFolder", QString(), [](const ConvertSettings& s) { return !s.outputFolder.has_value(); }},
        {"outputFolder", QStringLiteral("/a/b"),
         [](const ConvertSettings& s) { return s.outputFolder == QUrl::fromLocalFile(QStringLiteral("/a/b/")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " = " + row.stored.toString().toStdString());
        MemoryDefaults store;
        store.set(row.stored, QString::fromLatin1(row.key));
        EXPECT_TRUE(row.holds(readBack(store)));
    }
}

TEST(ConvertSettings, StoredSizesAreBounded)
{
    MemoryDefaults store;
    store.set(qint64(1) << 40, QStringLiteral("exactWidth"));
    store.set(qint64(999999999), QStringLiteral("exactHeight"));
    store.set(qint64(5000000), QStringLiteral("resizePixels"));
    store.set(qint64(1) << 50, QStringLiteral("limitAmount"));
    store.set(qint64(1) << 50, QStringLiteral("resizePercent"));
    store.set(qint64(1) << 50, QStringLiteral("cropWidth"));
    store.set(QStringLiteral("mb"), QStringLiteral("limitUnit"));
    store.set(true, QStringLiteral("limitFileSize"));
    const ConvertSettings settings = readBack(store);
    EXPECT_EQ(settings.exactWidth, ConvertSettings::maxSide);
    EXPECT_EQ(settings.exactHeight, ConvertSettings::maxSide);
    EXPECT_EQ(settings.resizePixels, ConvertSettings::maxSide);
    EXPECT_EQ(settings.resizePercent, ConvertSettings::maxPercent);
    EXPECT_EQ(settings.cropWidth, ConvertSettings::maxShapePart);
    EXPECT_EQ(settings.limitAmount, ConvertSettings::maxLimitAmount);
    EXPECT_EQ(settings.limitBytes(), ConvertSettings::maxLimitAmount * 1000000);
}

TEST(ConvertSettings, AFormatThisComputerCannotWriteReadsAsTheFirstWritableOne)
{
    MemoryDefaults store;
    store.set(QStringLiteral("heic"), QStringLiteral("format"));
    EXPECT_EQ(readBack(store, {OutputFormat::jpeg, OutputFormat::png}).format, OutputFormat::jpeg);
    EXPECT_EQ(readBack(store, {OutputFormat::png, OutputFormat::webp}).format, OutputFormat::png);
    EXPECT_EQ(readBack(store, {}).format, OutputFormat::jpeg);
    EXPECT_EQ(readBack(MemoryDefaults(), {OutputFormat::webp}).format, OutputFormat::webp);
}

TEST(ConvertSettings, LimitBytesAndCropRatio)
{
    ConvertSettings settings;
    EXPECT_FALSE(settings.limitBytes().has_value());
    settings.limitFileSize = true;
    EXPECT_EQ(settings.limitBytes(), 200000);
    settings.limitAmount = 2;
    settings.limitUnit = SizeUnit::mb;
    EXPECT_EQ(settings.limitBytes(), 2000000);
    settings.limitAmount = 0;
    EXPECT_EQ(settings.limitBytes(), 1000000);

    struct Row {
        CropShape shape;
        std::optional<double> ratio;
    };
    const Row rows[] = {{CropShape::none, std::nullopt},          {CropShape::square, 1.0},
                        {CropShape::fourThree, 4.0 / 3.0},        {CropShape::threeTwo, 1.5},
                        {CropShape::sixteenNine, 16.0 / 9.0},     {CropShape::custom, 0.8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(raw(row.shape).toStdString());
        settings.crop = row.shape;
        EXPECT_EQ(settings.cropRatio(), row.ratio);
    }
    settings.cropWidth = 0;
    settings.cropHeight = 0;
    EXPECT_EQ(settings.cropRatio(), 1.0);
}
