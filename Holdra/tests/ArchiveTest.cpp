#include "Platform/Archive/Archive.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::Archive;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    QString at(const QString& relative) const { return dir.filePath(relative); }
    QString unpackInto(const QString& name)
    {
        QDir().mkpath(at(name));
        return at(name);
    }

    QTemporaryDir dir;
};

TEST_F(ArchiveTest, TooManyEntriesAreRefused)
{
    QList<TestFiles::ForgedEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.append({QStringLiteral("file %1.txt").arg(i), "x"});
    ASSERT_TRUE(TestFiles::forgeZip(at("many.zip"), entries));
    QString error;
    Archive::Limits limits;
    limits.maxEntries = 3;
    EXPECT_FALSE(Archive::unzip(at("many.zip"), unpackInto("out"), &error, limits));
    EXPECT_EQ(error, "This zip holds more than 3 entries, so nothing was unpacked.");
    limits.maxEntries = 5;
    EXPECT_TRUE(Archive::unzip(at("many.zip"), unpackInto("fits"), &error, limits)) << error.toStdString();
    EXPECT_EQ(TestFiles::entriesOf(at("fits")).size(), 5);
}

TEST_F(ArchiveTest, TooManyBytesAreRefusedHoweverWellTheyCompress)
{
    // Two megabytes of zeros pack into a few kilobytes.
    ASSERT_TRUE(TestFiles::forgeZip(at("bomb.zip"), {{"zeros.bin", QByteArray(2'000'000, '\0')}}));
    EXPECT_LT(QFileInfo(at("bomb.zip")).size(), 20'000);
    QString error;
    Archive::Limits limits;
    limits.maxBytes = 1'000'000;
    EXPECT_FALSE(Archive::unzip(at("bomb.zip"), unpackInto("out"), &error, limits));
    EXPECT_EQ(error, "This zip would unpack to more than 1,000,000 bytes, so nothing was unpacked.");
    limits.maxBytes = 2'000'000;
    EXPECT_TRUE(Archive::unzip(at("bomb.zip"), unpackInto("fits"), &error, limits)) << error.toStdString();
    EXPECT_EQ(QFileInfo(at("fits/zeros.bin")).size(), 2'000'000);
}

TEST_F(ArchiveTest, ItemsGoInUnderTheNamesGiven)
{
    ASSERT_TRUE(TestFiles::write(at("src/a.txt"), "A"));
    ASSERT_TRUE(TestFiles::write(at("src/Folder/b.txt"), "B"));
    QString error;
    ASSERT_TRUE(Archive::zip({{at("src/a.txt"), "renamed.txt"}, {at("src/Folder"), "Other name"}}, at("out.zip"), &error))
        << error.toStdString();
    QStringList entries = TestFiles::zipEntries(at("out.zip"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Other name/", "Other name/b.txt", "renamed.txt"}));
}

TEST_F(ArchiveTest, AFailedZipLeavesNoArchiveAndNeverReplacesOne)
{
    QString error;
    EXPECT_FALSE(Archive::zip({{at("missing"), "missing"}}, at("out.zip"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TestFiles::exists(at("out.zip")));

    ASSERT_TRUE(TestFiles::write(at("taken.zip"), "keep me"));
    ASSERT_TRUE(TestFiles::write(at("a.txt"), "A"));
    EXPECT_FALSE(Archive::zip({{at("a.txt"), "a.txt"}}, at("taken.zip"), &error));
    EXPECT_EQ(TestFiles::read(at("taken.zip")), "keep me");
}

TEST_F(ArchiveTest, SpecialFilesStayOutOfAZip)
{
    ASSERT_TRUE(TestFiles::write(at("src/a.txt"), "A"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("src/pipe")).constData(), 0600), 0);
    QString error;
    ASSERT_TRUE(Archive::zip({{at("src"), "src"}}, at("out.zip"), &error)) << error.toStdString();
    QStringList entries = TestFiles::zipEntries(at("out.zip"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"src/", "src/a.txt"}));
}

} // namespace
