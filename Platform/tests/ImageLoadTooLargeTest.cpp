#include "Platform/Image/ImageLoad.h"
#include "TestSupport/CraftedPng.h"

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

TEST(ImageLoadTooLarge, MessageGivesTheLimit)
{
    EXPECT_EQ(ImageLoad::tooLargeMessage(),
              u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
    EXPECT_EQ(ImageLoad::limitText(), u"Kesp opens pictures of up to 200 megapixels.");
}

} // namespace
