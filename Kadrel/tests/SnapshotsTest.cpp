#include "Kadrel/KadrelTool.h"
#include "Kadrel/Snapshots/SampleShot.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Kadrel;

TEST(SampleShotTest, IsTheDashboardAtScaleTwo)
{
    const auto sample = SampleShot::make();
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->image.size(), QSize(1600, 1000));
    EXPECT_EQ(sample->unit, 2);
    EXPECT_EQ(sample->name, QStringLiteral("Sample"));
    EXPECT_FALSE(sample->image.pixelColor(0, 0).alpha() < 255);
    // The sidebar, the accent logo and the last, fully opaque bar.
    EXPECT_EQ(sample->image.pixelColor(10, 600), QColor(243, 244, 247));
    EXPECT_EQ(sample->image.pixelColor(62, 66), QColor(91, 91, 214));
    EXPECT_EQ(sample->image.pixelColor(2 * (242 + 44 * 11 + 14), 2 * 440), QColor(91, 91, 214));
}

TEST(SnapshotsTest, WritesEighteenPicturesInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("nested/kadrel"));
    testing::internal::CaptureStdout();
    const bool written = KadrelTool::snapshot(folder);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(written) << out.toStdString();
    const QStringList expected = {
        "sample-screenshot.png", "window-empty.png",      "window-empty-drop.png", "window.png",
        "window-solid.png",      "window-blur.png",       "window-linkedin.png",   "window-transparent.png",
        "window-smallest.png",   "window-drop.png",       "window-notice.png",     "save-format-light.png",
        "save-format-dark.png",  "output-mesh.png",       "output-solid.png",      "output-blur.png",
        "output-linkedin.png",   "output-transparent.png"};
    QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), expected.size()) << out.toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("Wrote ") + folder + u'/' + expected[i]));
        EXPECT_FALSE(QImageReader(folder + u'/' + expected[i]).size().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/window-mesh.png")));
    const std::pair<const char*, QSize> sizes[] = {{"sample-screenshot.png", {1600, 1000}},
                                                   {"output-mesh.png", {1802, 1266}},
                                                   {"output-solid.png", {1802, 1802}},
                                                   {"output-blur.png", {1802, 1266}},
                                                   {"output-linkedin.png", {2307, 1208}},
                                                   {"output-transparent.png", {1802, 1202}}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(QImageReader(folder + u'/' + QString::fromLatin1(name)).size(), size) << name;
    const QImage transparent(folder + QStringLiteral("/output-transparent.png"));
    EXPECT_EQ(transparent.pixelColor(0, 0).alpha(), 0);
    for (const char* name : {"window.png", "window-empty.png", "window-notice.png"}) {
        const QSize size = QImageReader(folder + u'/' + QString::fromLatin1(name)).size();
        EXPECT_EQ(size, QSize(2200, 1440)) << name;
    }
    const QSize smallest = QImageReader(folder + QStringLiteral("/window-smallest.png")).size();
    EXPECT_EQ(smallest, QSize(1640, 1200));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("(1100 × 720 pt)")));
}

TEST(SnapshotsTest, AFolderThatCannotBeMadeIsAFailure)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testing::internal::CaptureStdout();
    const bool written = KadrelTool::snapshot(dir.filePath(QStringLiteral("file/kadrel")));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(written);
    EXPECT_TRUE(out.contains(QStringLiteral("Failed to write ")));
    EXPECT_FALSE(out.contains(QStringLiteral("Wrote ")));
}
