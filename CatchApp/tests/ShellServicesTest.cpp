#include "CatchApp/Samples/SamplePhoto.h"
#include "CatchApp/Shell/Window.h"

#include "Platform/Files/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Window, MadeOnceAndClosedEveryTime)
{
    int made = 0;
    int closed = 0;
    Window window("Settings", QSize(420, 300), [&] { ++made; return new QLabel("hello"); }, [&] { ++closed; });
    EXPECT_FALSE(window.isMade());
    for (int round = 0; round < 3; ++round) {
        window.show();
        ASSERT_TRUE(window.widget());
        EXPECT_TRUE(window.widget()->isVisible());
        window.widget()->close();
        EXPECT_FALSE(window.widget()->isVisible());
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(window.widget()->size(), QSize(420, 300));
}

TEST(SamplePhoto, LargeSunsetIsTheSameOnEveryRun)
{
    const QImage painted = SamplePhoto::paintLarge();
    EXPECT_EQ(painted, SamplePhoto::paintLarge());
    EXPECT_EQ(painted.size(), QSize(2400, 1800));
    // The figure's head is dark; the sky at the top is warm and light.
    EXPECT_LT(qGray(painted.pixel(1080, 1800 - 1100)), 80);
    EXPECT_GT(qRed(painted.pixel(100, 20)), 200);

    QTemporaryDir dir;
    const QString file = dir.filePath("IMG_2041.HEIC");
    ASSERT_TRUE(SamplePhoto::write(QUrl::fromLocalFile(file)));
    EXPECT_GT(QFileInfo(file).size(), 10000);
    EXPECT_FALSE(SamplePhoto::write(QUrl::fromLocalFile(dir.filePath("no/such/folder/x.heic"))));
}

TEST(SamplePhoto, TryOutPhotoIsMadeOnceAndThenReused)
{
    const auto made = SamplePhoto::tryOut();
    ASSERT_TRUE(made);
    EXPECT_TRUE(QFile::exists(made->toLocalFile()));
    EXPECT_TRUE(made->toLocalFile().startsWith(Platform::Paths::dataHome() + "/Kesp/Try/"));

    // A file already at the HEIC name is answered as it is, whoever made it.
    const QString heic = QDir(Platform::Paths::dataHome()).filePath("Kesp/Try/Sunset.heic");
    if (!QFile::exists(heic)) {
        QFile placeholder(heic);
        ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
        placeholder.write("not really a picture");
    }
    const QByteArray before = digestOf(heic);
    const auto again = SamplePhoto::tryOut();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toLocalFile(), heic);
    EXPECT_EQ(digestOf(heic), before);
}
