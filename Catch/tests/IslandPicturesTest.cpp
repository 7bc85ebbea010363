#include "Catch/Island/NotchPictures.h"

#include "IslandFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
