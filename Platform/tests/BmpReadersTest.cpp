// BMPs, read by our own checks and Qt's BMP decoder: every reader of a
// picture file reads one, only bytes that are a BMP are decoded as one,
// what is none under a BMP's name is refused by every reader without being
// drawn and without leaving files behind, and a BMP's header is read
// without the rest of the file.
#include "BmpPictures.h"
#include "Platform/Files/ProcessReads.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/UprightDecode.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/FreshProcess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Platform::ImageLoad;
using Platform::UprightDecode;

// Whether a picture (8-bit RGB or RGBA) is BmpPictures::drawn(): red at the top left,
// blue at the bottom right, within a step of scaling.
void expectDrawn(const QImage& picture, QSize size)
{
    ASSERT_EQ(picture.size(), size);
    const QColor topLeft = picture.pixelColor(size.width() / 8, size.height() / 8);
    const QColor bottomRight = picture.pixelColor(size.width() * 7 / 8, size.height() * 7 / 8);
    EXPECT_GT(topLeft.red(), 180);
    EXPECT_LT(topLeft.blue(), 80);
    EXPECT_LT(bottomRight.red(), 80);
    EXPECT_GT(bottomRight.blue(), 160);
}

void expectDrawn(const std::optional<vips::VImage>& picture, QSize size)
{
    ASSERT_TRUE(picture);
    ASSERT_GE(picture->bands(), 3);
    const auto at = [&](int x, int y) { return QColor(int((*picture)(x, y)[0]), int((*picture)(x, y)[1]), int((*picture)(x, y)[2])); };
    ASSERT_EQ(QSize(picture->width(), picture->height()), size);
    EXPECT_GT(at(size.width() / 8, size.height() / 8).red(), 180);
    EXPECT_LT(at(size.width() / 8, size.height() / 8).blue(), 80);
    EXPECT_GT(at(size.width() * 7 / 8, size.height() * 7 / 8).blue(), 160);
}

struct Kind {
    const char* name;
    std::function<QByteArray()> bytes;
    bool alpha;
};

const Kind kinds[] = {
    {"24-bit", [] { return BmpPictures::qtBmp(BmpPictures::drawn(120, 80)); }, false},
    {"8-bit indexed", [] { return BmpPictures::qtBmp(BmpPictures::drawn(120, 80, QImage::Format_Indexed8)); }, false},
    {"8-bit run-length", [] { return BmpPictures::runLengthBmp(120, 80); }, false},
    {"32-bit with alpha", [] { return BmpPictures::alphaBmp(120, 80); }, true},
    {"32-bit with alpha, no bit fields", [] { return BmpPictures::alphaBmp(120, 80, false); }, true},
};

TEST(BmpReaders, EveryKindReadsOnEveryReader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray bytes = kind.bytes();
        const QString file = folder.filePath(QStringLiteral("scan.bmp"));
        ASSERT_TRUE(BmpPictures::writeAll(file, bytes));

        const auto header = ImageLoad::header(file);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, 120);
        EXPECT_EQ(header->height, 80);
        EXPECT_EQ(header->hasAlpha, kind.alpha);
        EXPECT_EQ(ImageLoad::header(bytes).has_value(), true);
        EXPECT_FALSE(ImageLoad::tooLarge(file));

        expectDrawn(ImageLoad::stored(file), {120, 80});
        expectDrawn(ImageLoad::stored(file, ImageLoad::Access::streamed), {120, 80});
        expectDrawn(ImageLoad::stored(bytes), {120, 80});
        expectDrawn(ImageLoad::upright(file, 60), {60, 40});
        // The island's tiles, the shelf's thumbnails and its preview window.
        expectDrawn(Platform::ThumbnailService::picture(file, 60), {60, 40});
        // The framer and the annotation editor.
        const auto upright = UprightDecode::file(file, ImageLoad::pixelLimit);
        ASSERT_TRUE(upright);
        expectDrawn(upright->image, {120, 80});
        EXPECT_EQ(upright->hasAlpha, kind.alpha);
        const auto fromBytes = UprightDecode::data(bytes, ImageLoad::pixelLimit);
        ASSERT_TRUE(fromBytes);
        expectDrawn(fromBytes->image, {120, 80});
        if (kind.alpha) {
            EXPECT_EQ(qAlpha(upright->image.pixel(10, 10)), 0x80);
        }
    }
}

// The files ImageMagick would take for other kinds of its own, named as a
// BMP: an SVG, an MVG drawing, an MSL script and PostScript.
const struct {
    const char* kind;
    QByteArray bytes;
} notBmps[] = {
    {"SVG", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="red"/></svg>)"},
    {"MVG", "viewbox 0 0 40 30\nfill red\nrectangle 0 0 40 30\n"},
    {"MSL", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image>\n<read filename=\"xc:red\" size=\"40x30\"/>\n"
            "<write filename=\"red.png\"/>\n</image>\n"},
    {"PostScript", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 40 30\nnewpath 0 0 moveto 40 0 lineto 40 30 lineto closepath\n"
                   "1 0 0 setrgbcolor fill\nshowpage\n"},
};

// In a fresh process whose TMPDIR is an empty folder of its own: every
// reader refuses each, and nothing is left in the folder.
[[noreturn]] void refusedUndrawn(const QString& folder)
{
    const QString temporary = folder + QStringLiteral("/tmp");
    if (!QDir().mkpath(temporary))
        TestSupport::endFreshProcess(QStringLiteral("no temporary folder"));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    qputenv("MAGICK_TEMPORARY_PATH", QFile::encodeName(temporary));
    QStringList failures;
    for (const auto& file : notBmps) {
        const QString path = folder + QStringLiteral("/picture.bmp");
        if (!BmpPictures::writeAll(path, file.bytes))
            TestSupport::endFreshProcess(QStringLiteral("not written"));
        const auto fail = [&](const char* reader) { failures << QStringLiteral("%1 read by %2").arg(QString::fromLatin1(file.kind), QString::fromLatin1(reader)); };
        if (ImageLoad::header(path))
            fail("ImageLoad::header");
        if (ImageLoad::stored(path))
            fail("ImageLoad::stored");
        if (ImageLoad::upright(path, 20))
            fail("ImageLoad::upright");
        if (!Platform::ThumbnailService::picture(path, 20).isNull())
            fail("ThumbnailService");
        if (UprightDecode::file(path, ImageLoad::pixelLimit))
            fail("UprightDecode::file");
        if (ImageLoad::tooLarge(path))
            fail("ImageLoad::tooLarge");
    }
    const QStringList left = QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    if (!left.isEmpty())
        failures << QStringLiteral("left in TMPDIR: ") + left.join(u' ');
    TestSupport::endFreshProcess(failures.join(u'\n'));
}

TEST(BmpReaders, WhatIsNoBmpUnderABmpsNameIsRefusedUndrawn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refusedUndrawn(folder.path()), ::testing::ExitedWithCode(0), "");
}

// Bytes this process has read from files so far (/proc/self/io).
qint64 bytesRead()
{
    const std::optional<quint64> read = Platform::ProcessReads::of(AT_FDCWD, "/proc/self");
    return read ? qint64(*read) : -1;
}

// Files of 1 GiB, all but their first bytes a hole, starting as a BMP does:
// the island's facts of a dragged file read the header alone, whether it is
// a BMP's or not.
TEST(BmpReaders, AHeaderIsReadWithoutTheRestOfTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(Platform::VipsRuntime::ensureStarted());
    ASSERT_GE(bytesRead(), 0);
    const struct {
        const char* what;
        QByteArray start;
        bool bmp;
    } files[] = {
        {"a BMP", BmpPictures::bmp(12000, 12000, 24, 0, {}, {}).left(54), true},
        {"no BMP", QByteArray("BM") + QByteArray(52, 'x'), false},
    };
    for (const auto& made : files) {
        SCOPED_TRACE(made.what);
        const QString path = folder.filePath(QStringLiteral("huge.bmp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(made.start), made.start.size());
        ASSERT_TRUE(file.resize(qint64(1) << 30));
        file.close();

        const qint64 before = bytesRead();
        const auto found = ImageLoad::header(path);
        EXPECT_LT(bytesRead() - before, 1 << 20) << "bytes read for the header";
        ASSERT_EQ(found.has_value(), made.bmp);
        if (made.bmp) {
            EXPECT_EQ(found->width, 12000);
            EXPECT_EQ(found->height, 12000);
        }
        EXPECT_FALSE(ImageLoad::tooLarge(path));
        EXPECT_LT(bytesRead() - before, 1 << 20) << "bytes read to tell whether it is too large";
    }
}

} // namespace
