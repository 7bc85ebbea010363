#include "ToolKit/Jobs/FileJobPlace.h"

#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

class FileJobPlaceTest : public ::testing::Test {
protected:
    QUrl folderUrl() const { return FileJobPlace::folderUrl(dir.path()); }
    void touch(const QString& name) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString nameOf(const QUrl& url) const { return QFileInfo(url.toLocalFile()).fileName(); }
    QString downloads() const { return FileJobPlace::folderUrl(Platform::Paths::downloads()).toLocalFile(); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileJobPlaceTest, UnusedCountsUpPastTakenNames)
{
    struct Case {
        QStringList taken;
        QString wanted;
        QString expected;
    };
    const QList<Case> cases{
        {{}, "b.jpg", "b.jpg"},
        {{"a smaller.jpg"}, "a smaller.jpg", "a smaller 2.jpg"},
        {{"a smaller.jpg", "a smaller 2.jpg", "a smaller 3.jpg"}, "a smaller.jpg", "a smaller 4.jpg"},
        {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar 2.gz"},
        {{"README"}, "README", "README 2"},
        {{".hidden"}, ".hidden", ".hidden 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        QTemporaryDir fresh;
        dir.swap(fresh);
        for (const QString& name : c.taken)
            touch(name);
        EXPECT_EQ(nameOf(FileJobPlace::unused(c.wanted, folderUrl())), c.expected);
    }
}

TEST_F(FileJobPlaceTest, FolderWithTheWantedNameCountsAsTaken)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos.zip")));
    EXPECT_EQ(nameOf(FileJobPlace::unused(QStringLiteral("photos.zip"), folderUrl())), QStringLiteral("photos 2.zip"));
}

TEST_F(FileJobPlaceTest, ClaimNeverHandsOutOneNameTwice)
{
    touch(QStringLiteral("a.jpg"));
    const auto first = FileJobPlace::claim(QStringLiteral("a.jpg"), folderUrl());
    const auto second = FileJobPlace::claim(QStringLiteral("a.jpg"), folderUrl());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(nameOf(*first), QStringLiteral("a 2.jpg"));
    EXPECT_EQ(nameOf(*second), QStringLiteral("a 3.jpg"));
    EXPECT_TRUE(QFileInfo::exists(first->toLocalFile()));
}

TEST_F(FileJobPlaceTest, PublishMovesUnderAFreeNameWithoutReplacing)
{
    touch(QStringLiteral("out.png"));
    {
        QFile existing(dir.filePath(QStringLiteral("out.png")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    {
        QFile finished(dir.filePath(QStringLiteral(".out.png.part")));
        ASSERT_TRUE(finished.open(QIODevice::WriteOnly));
        finished.write("new");
    }
    const auto url = FileJobPlace::publish(dir.filePath(QStringLiteral(".out.png.part")), QStringLiteral("out.png"), folderUrl());
    ASSERT_TRUE(url);
    EXPECT_EQ(nameOf(*url), QStringLiteral("out 2.png"));
    QFile kept(dir.filePath(QStringLiteral("out.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".out.png.part"))));
}

TEST_F(FileJobPlaceTest, OutputGoesBesideAWritableOriginal)
{
    touch(QStringLiteral("photo.heic"));
    const QUrl original = QUrl::fromLocalFile(dir.filePath(QStringLiteral("photo.heic")));
    EXPECT_EQ(FileJobPlace::folder(original), folderUrl());
    EXPECT_TRUE(FileJobPlace::folder(original).toLocalFile().endsWith(u'/'));
}

TEST_F(FileJobPlaceTest, ReadOnlyFolderSendsOutputToDownloads)
{
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QUrl original = QUrl::fromLocalFile(locked + QStringLiteral("/photo.jpg"));
    EXPECT_EQ(FileJobPlace::folder(original).toLocalFile(), downloads());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FileJobPlaceTest, HoldingFolderSendsOutputToDownloadsEvenThroughALink)
{
    const QString holding = FileJobPlace::holding().toLocalFile();
    ASSERT_FALSE(holding.startsWith(QStringLiteral("/tmp/ChipHolding")));
    const QString inner = QDir(holding).filePath(QStringLiteral("test-receive"));
    ASSERT_TRUE(QDir().mkpath(inner));
    EXPECT_EQ(FileJobPlace::folder(QUrl::fromLocalFile(inner + QStringLiteral("/promised-1.jpg"))).toLocalFile(),
              downloads());
    EXPECT_EQ(FileJobPlace::folder(QUrl::fromLocalFile(holding + QStringLiteral("a.jpg"))).toLocalFile(), downloads());

    const QString link = dir.filePath(QStringLiteral("holding-link"));
    ASSERT_TRUE(QFile::link(QDir::cleanPath(holding), link));
    EXPECT_EQ(FileJobPlace::folder(QUrl::fromLocalFile(link + QStringLiteral("/test-receive/a.jpg"))).toLocalFile(),
              downloads());
    QDir(inner).removeRecursively();
}

TEST_F(FileJobPlaceTest, NeighbourOfTheHoldingFolderIsNotInsideIt)
{
    const QString holding = QDir::cleanPath(FileJobPlace::holding().toLocalFile());
    const QString neighbour = holding + QStringLiteral("X");
    ASSERT_TRUE(QDir().mkpath(neighbour));
    const QUrl original = QUrl::fromLocalFile(neighbour + QStringLiteral("/a.jpg"));
    EXPECT_EQ(FileJobPlace::folder(original), FileJobPlace::folderUrl(neighbour));
    QDir(neighbour).removeRecursively();
}

TEST_F(FileJobPlaceTest, HoldingFolderIsPrivateToTheUser)
{
    const QString parent = QFileInfo(QDir::cleanPath(FileJobPlace::holding().toLocalFile())).path();
    const QFileInfo info(parent);
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteOther | QFileDevice::ExeOther));
}

TEST_F(FileJobPlaceTest, MissingDownloadsIsCreated)
{
    QDir(Platform::Paths::home() + QStringLiteral("/Downloads")).removeRecursively();
    const QString folder = Platform::Paths::downloads();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(FileJobPlaceTypes, ConformanceByExtension)
{
    struct Case {
        const char* path;
        const char* type;
        bool expected;
    };
    const Case cases[] = {
        {"/tmp/a.HEIC", "public.image", true},
        {"/tmp/a.jpg", "public.jpeg", true},
        {"/tmp/a.jpeg", "public.image", true},
        {"/tmp/a.txt", "public.image", false},
        {"/tmp/a.pdf", "com.adobe.pdf", true},
        {"/tmp/a.mov", "public.movie", true},
        {"/tmp/a.m4a", "public.audio", true},
        {"/tmp/a.zip", "public.archive", true},
        {"/tmp/photos.png/", "public.image", false},
        {"/tmp/noextension", "public.data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileJobPlace::conforms(QUrl::fromLocalFile(QString::fromLatin1(c.path)), QString::fromLatin1(c.type)),
                  c.expected);
    }
}

TEST(FileJobPlaceTypes, ExtensionsAreLowerCaseAndCollapse)
{
    const QSet<QString> result = FileJobPlace::extensions({QUrl::fromLocalFile("/tmp/a.JPG"), QUrl::fromLocalFile("/tmp/b.jpg"),
                                                           QUrl::fromLocalFile("/tmp/README"), QUrl::fromLocalFile("/tmp/c.PNG")});
    EXPECT_EQ(result, (QSet<QString>{"jpg", "", "png"}));
}

TEST(FileJobPlaceTypes, SizesReadAsAPersonWould)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},         {1, "1 byte"},          {999, "999 bytes"},   {1000, "1 KB"},
        {1499, "1 KB"},         {200000, "200 KB"},     {999999, "1 MB"},      {2400000, "2.4 MB"},
        {1000000, "1 MB"},      {1230000000, "1.23 GB"}, {5000000000000, "5 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FileJobPlace::size(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(FileJobPlaceTypes, ALinkIsMeasuredByWhatItPointsTo)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(16000, 'x'));
    file.close();
    const QString link = dir.filePath(QStringLiteral("a link with a long name to the photo.jpg"));
    ASSERT_TRUE(QFile::link(file.fileName(), link));
    EXPECT_EQ(FileJobPlace::size(QUrl::fromLocalFile(link)), 16000);
    const QString dangling = dir.filePath(QStringLiteral("gone.jpg"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nothing.jpg")), dangling));
    EXPECT_EQ(FileJobPlace::size(QUrl::fromLocalFile(dangling)), 0);
}

TEST(FileJobPlaceTypes, MissingItemsReadAsNothing)
{
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/kesp/a.jpg"));
    EXPECT_EQ(FileJobPlace::size(missing), 0);
    EXPECT_FALSE(FileJobPlace::isFolder(missing));
    QTemporaryDir dir;
    EXPECT_TRUE(FileJobPlace::isFolder(FileJobPlace::folderUrl(dir.path())));
}
