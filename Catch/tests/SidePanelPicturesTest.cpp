#include "Catch/Side/CatchPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Catch::CatchPictures;

namespace {

const QStringList kPictures{"catch-1-waiting", "catch-2-near", "catch-3-over", "catch-4-list",
                            "catch-5-working", "catch-6-done", "catch-8-quiet"};

// How far apart two pictures are: the share of pixels that differ.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differ = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return double(differ) / (a.width() / 2 * a.height() / 2);
}

} // namespace

// The seven moments, written where a reviewer finds them.
TEST(SidePanelPictures, WritesTheSevenMomentsAtTwiceThePanelsSize)
{
    const QString folder = QStringLiteral(KESP_SIDE_PICTURES);
    ASSERT_TRUE(CatchPictures::write(folder, Catch::CatchFace{"chrome", "Chrome"}));
    QList<QImage> images;
    for (const QString& name : kPictures) {
        SCOPED_TRACE(name.toStdString());
        const QImage image(QDir(folder).filePath(name + ".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1160, 920));
        // Something beside the backdrop was drawn: the panel's right half
        // holds the face and the cards.
        const QImage top = image.copy(0, 0, 1, 1);
        EXPECT_NE(image.pixel(1160 - 12 - 150, 460), top.pixel(0, 0));
        images << image;
    }
    // Every moment looks different from every other.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j) {
            SCOPED_TRACE((kPictures[i] + " and " + kPictures[j]).toStdString());
            EXPECT_GT(difference(images[i], images[j]), 0.002);
        }
}

TEST(SidePanelPictures, ANewFolderIsMadeAndAFolderThatCannotBeMadeAnswersFalse)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath("a/b/pictures");
    EXPECT_TRUE(CatchPictures::write(nested, Catch::CatchFace{"chrome", ""}));
    EXPECT_TRUE(QFile::exists(nested + "/catch-8-quiet.png"));

    // A file stands where the folder would go.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CatchPictures::write(dir.filePath("file/pictures"), Catch::CatchFace{"chrome", "Chrome"}));
}

TEST(SidePanelPictures, TheSampleRowsAreTwoFamiliesAndFiveSingleJobs)
{
    const auto rows = Catch::CatchRanker::rows(CatchPictures::sampleJobs());
    ASSERT_EQ(rows.size(), 7);
    int families = 0;
    for (const auto& row : rows) {
        if (row.kind == Catch::CatchRanker::Row::Kind::family) {
            ++families;
            EXPECT_TRUE(row.family == "Make it under" ? row.jobs.size() == 3 : row.jobs.size() == 2)
                << row.family.toStdString();
        }
    }
    EXPECT_EQ(families, 2);
}
