#include "Catch/Island/NotchPictures.h"

#include "Catch/Engine/NotchCatalog.h"

#include "IslandFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using Catch::NotchPictures;

namespace {

const QStringList kNames{"notch-1-reach", "notch-2-pour", "notch-3-lean",
                         "notch-4-count", "notch-5-fill", "notch-6-done"};

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The six moments of a catch, written where a reviewer finds them, then
// written again into a second folder: the same bytes both times.
TEST(IslandPictures, WritesSixPicturesAtTwiceThePanelsSizeTheSameEveryTime)
{
    const QString folder = QStringLiteral(KESP_NOTCH_PICTURES);
    const auto choices = IslandFixtures::eightTiles();
    const auto facts = IslandFixtures::photoFacts();
    const NotchPictures::Report first = NotchPictures::write(folder, choices, facts);
    EXPECT_TRUE(first.ok()) << first.failed.join('\n').toStdString();
    ASSERT_EQ(first.written.size(), 6);

    QTemporaryDir again;
    const NotchPictures::Report second = NotchPictures::write(again.filePath("nested/pictures"), choices, facts);
    EXPECT_TRUE(second.ok());
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(folder).filePath(name + ".png");
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1720, 1120));
        EXPECT_EQ(digest(path), digest(again.filePath("nested/pictures/" + name + ".png")));
    }
}

TEST(IslandPictures, TheMomentsAimAtTheCutOutAndTheCounterTiles)
{
    using Kind = Catch::NotchCatalog::Preview::Kind;
    const auto eight = IslandFixtures::eightTiles();
    ASSERT_EQ(Catch::NotchCatalog::preview(eight[2].job).kind, Kind::cutout);
    ASSERT_EQ(Catch::NotchCatalog::preview(eight[4].job).kind, Kind::counter);
    EXPECT_EQ(NotchPictures::leanTile(eight), 2);
    EXPECT_EQ(NotchPictures::countTile(eight), 4);
    const auto moments = NotchPictures::moments(eight);
    ASSERT_EQ(moments.size(), 6);
    QStringList names;
    for (const auto& m : moments)
        names << m.name;
    EXPECT_EQ(names, kNames);
    EXPECT_EQ(moments[0].ghost, QPointF(500, 150));
    EXPECT_EQ(moments[1].ghost, QPointF(470, 60));
    EXPECT_EQ(moments[2].ghost, QPointF(526, 192));
    EXPECT_EQ(moments[3].ghost, QPointF(180, 334));
    EXPECT_FALSE(moments[4].ghost);
    EXPECT_FALSE(moments[5].ghost);

    // Six tiles without a cut-out or a counter: the fourth and the second.
    QList<Catch::NotchChoice> six;
    for (int i : {0, 1, 3, 5, 6, 7})
        six << eight[i];
    EXPECT_EQ(NotchPictures::leanTile(six), 3);
    EXPECT_EQ(NotchPictures::countTile(six), 1);
    EXPECT_EQ(NotchPictures::moments(six)[2].ghost, QPointF(676, 192));
    // One tile: both are that tile; none: no tile at all.
    EXPECT_EQ(NotchPictures::leanTile(IslandFixtures::tiles(1)), 0);
    EXPECT_EQ(NotchPictures::countTile(IslandFixtures::tiles(1)), 0);
    EXPECT_EQ(NotchPictures::leanTile({}), -1);
    EXPECT_EQ(NotchPictures::countTile({}), -1);
    EXPECT_EQ(NotchPictures::tileCentre(-1), QPointF(54, 162));
}

// A folder that cannot be made is reported, picture by picture, and nothing
// counts as written.
TEST(IslandPictures, ReportsEveryPictureItCouldNotWrite)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const NotchPictures::Report report =
        NotchPictures::write(dir.filePath("not-a-folder/pictures"), IslandFixtures::tiles(2), Catch::FileFacts());
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.written.isEmpty());
    ASSERT_EQ(report.failed.size(), 1 + 6);
    for (const QString& name : kNames)
        EXPECT_TRUE(std::any_of(report.failed.begin(), report.failed.end(),
                                [&](const QString& line) { return line.contains(name + ".png"); }))
            << name.toStdString();
}

TEST(IslandPictures, ASecondWriteReplacesThePictures)
{
    QTemporaryDir dir;
    QFile old(dir.filePath("notch-6-done.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();
    // Without a picture of the file: no ghost, the symbol previews, the placeholder.
    const NotchPictures::Report report = NotchPictures::write(dir.path(), IslandFixtures::tiles(3), Catch::FileFacts());
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(QImage(dir.filePath("notch-6-done.png")).size(), QSize(1720, 1120));
}

// The done picture tells one story with the header: the photo by its own name
// and the very size the header shows, made 193 KB.
TEST(IslandPictures, TheDoneFaceNamesTheCaughtPhotoAndTheSizeItsHeaderShows)
{
    const struct {
        qint64 bytes;
        const char* summary;
    } cases[] = {{2'200'000, "2.2 MB → 193 KB"}, {3'000'000, "3 MB → 193 KB"}, {0, "193 KB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        Catch::FileFacts facts = IslandFixtures::photoFacts();
        facts.bytes = c.bytes;
        const Catch::NotchResult result = NotchPictures::sampleResult(facts);
        EXPECT_EQ(result.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(result.title, QStringLiteral("IMG_2041 under 200 KB.jpg"));
        EXPECT_EQ(result.picture, facts.picture);
    }
}
