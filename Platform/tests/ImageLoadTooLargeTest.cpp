#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/CraftedPng.h"
#include "TestSupport/LargeHeif.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Platform::ImageLoad;

struct SizeCase {
    const char* name;
    QByteArray bytes;
    bool tooLarge;
};

// Only a readable header past the limit counts as too big: a picture within
// it, a damaged file and text under a picture's name are merely unreadable.
TEST(ImageLoadTooLarge, TellsAPictureTooBigFromOneThatIsUnreadable)
{
    QByteArray cutHeader = TestSupport::pngClaimingSize(30000, 30000);
    cutHeader.truncate(20);
    const QList<SizeCase> cases{
        {"30000 x 30000", TestSupport::pngClaimingSize(30000, 30000), true},
        {"200 megapixels and one row", TestSupport::pngClaimingSize(20000, 10001), true},
        {"exactly 200 megapixels", TestSupport::pngClaimingSize(20000, 10000), false},
        {"2 x 2", TestSupport::pngClaimingSize(2, 2), false},
        {"header cut short", cutHeader, false},
        {"text", QByteArrayLiteral("not a picture at all"), false},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const SizeCase& item : cases) {
        SCOPED_TRACE(item.name);
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(item.bytes);
        file.close();
        EXPECT_EQ(ImageLoad::tooLarge(path), item.tooLarge);
        EXPECT_EQ(ImageLoad::tooLarge(item.bytes), item.tooLarge);
        // Whatever is too big is never read.
        if (item.tooLarge) {
            EXPECT_FALSE(ImageLoad::header(path));
            EXPECT_FALSE(ImageLoad::header(item.bytes));
        }
    }
    EXPECT_FALSE(ImageLoad::tooLarge(folder.path()));
    EXPECT_FALSE(ImageLoad::tooLarge(folder.filePath(QStringLiteral("missing.png"))));
}

// A HEIC's pixels are read from a copy of the whole file in memory, and a
// file larger than such a copy may be is refused: too large to open, said
// so, not unreadable. Its header still reads, and so does its thumbnail,
// which is read as it goes.
TEST(ImageLoadTooLarge, AHeifLargerThanAFileReadIntoMemoryIsTooLargeToOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("huge.heic"));
    qint64 own = 0;
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(path, &own));
    ASSERT_TRUE(ImageLoad::header(path));
    EXPECT_FALSE(ImageLoad::stored(path));
    EXPECT_FALSE(ImageLoad::upright(path, 32));
    EXPECT_TRUE(ImageLoad::tooLarge(path));
    EXPECT_EQ(ImageLoad::limitText(path), u"Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_EQ(ImageLoad::tooLargeMessage(path),
              u"That file is too large to open: Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_EQ(Platform::ThumbnailService::picture(path, 32).size(), QSize(32, 24));

    // The same picture at its own length opens; one with too many pixels
    // still says so.
    ASSERT_TRUE(QFile(path).resize(own));
    EXPECT_TRUE(ImageLoad::stored(path));
    const QString bomb = folder.filePath(QStringLiteral("bomb.png"));
    QFile bombFile(bomb);
    ASSERT_TRUE(bombFile.open(QIODevice::WriteOnly));
    bombFile.write(TestSupport::pngClaimingSize(30000, 30000));
    bombFile.close();
    for (const QString& file : {path, bomb}) {
        SCOPED_TRACE(file.toStdString());
        const bool isBomb = file == bomb;
        EXPECT_EQ(ImageLoad::tooLarge(file), isBomb);
        EXPECT_EQ(ImageLoad::limitText(file), ImageLoad::limitText());
        EXPECT_EQ(ImageLoad::tooLargeMessage(file), ImageLoad::tooLargeMessage());
    }
}

TEST(ImageLoadTooLarge, MessageGivesTheLimit)
{
    EXPECT_EQ(ImageLoad::tooLargeMessage(),
              u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
    EXPECT_EQ(ImageLoad::limitText(), u"Kesp opens pictures of up to 200 megapixels.");
}

} // namespace
