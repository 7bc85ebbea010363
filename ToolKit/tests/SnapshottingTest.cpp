#include "ToolKit/Snapshot/Snapshotting.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ToolKit;

TEST(SnapshottingTest, SettlingRunsWhatIsWaiting)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Snapshotting::settle(0.05);
    EXPECT_TRUE(ran);
}

TEST(SnapshottingTest, PicturesAreWrittenWholeOrNotAtAll)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 10));
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(Snapshotting::writePng(picture, path));
    const QImage back(path, "PNG");
    ASSERT_EQ(back.size(), QSize(5, 3));
    EXPECT_EQ(back.pixelColor(4, 2), QColor(200, 40, 10));

    struct Case {
        const char* what;
        QImage picture;
        QString path;
    };
    const QList<Case> cases = {
        {"a null picture", QImage(), folder.filePath(QStringLiteral("null.png"))},
        {"a missing folder", picture, folder.filePath(QStringLiteral("missing/picture.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Snapshotting::writePng(c.picture, c.path));
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("picture.png")});
}

TEST(SnapshottingTest, SayingWritesOneLine)
{
    testing::internal::CaptureStdout();
    Snapshotting::say(QStringLiteral("Wrote a.png (10 × 20 pt)"));
    Snapshotting::say(QString());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote a.png (10 × 20 pt)\n\n");
}
