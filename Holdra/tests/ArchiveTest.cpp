/*
 * Runs Archive's zip and unzip on real files and checks what comes out, often with the exact words
 * of the error. The fixture gives each test a temporary folder that goes away with it. Zips with
 * unusual contents come from TestFiles::forgeZip. Changes in the middle of a zip are staged
 * through a pipe: its full buffer holds the writer thread while the test alters the files, then
 * the test drains the pipe and joins the thread. The last part runs one check over a table of zips
 * that must be refused.
 */
#include "Platform/Archive/Archive.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <atomic>
#include <thread>
#include <unistd.h>

using Platform::Archive;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    QString at(const QString& relative) const { return dir.filePath(relative); }
    // Each attempt in a test unpacks into a folder of its own name, so a refused one can't colour
    // the count of the next.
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
    // The limit itself is allowed: five entries pass at 5, where 3 refused them.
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
    // The zip itself is under 20,000 bytes, so a refusal at 1,000,000 shows that the limit counts
    // unpacked bytes.
    EXPECT_FALSE(Archive::unzip(at("bomb.zip"), unpackInto("out"), &error, limits));
    EXPECT_EQ(error, "This zip would unpack to more than 1,000,000 bytes, so nothing was unpacked.");
    // Exactly as many bytes as the file holds, which still passes.
    limits.maxBytes = 2'000'000;
    EXPECT_TRUE(Archive::unzip(at("bomb.zip"), unpackInto("fits"), &error, limits)) << error.toStdString();
    EXPECT_EQ(QFileInfo(at("fits/zeros.bin")).size(), 2'000'000);
}

TEST_F(ArchiveTest, ItemsGoInUnderTheNamesGiven)
{
    ASSERT_TRUE(TestFiles::write(at("src/a.txt"), "A"));
    ASSERT_TRUE(TestFiles::write(at("src/Folder/b.txt"), "B"));
    QString error;
    // Each pair is a source path and its name in the zip. For a folder the new name replaces the
    // top part only: src/Folder/b.txt goes in as Other name/b.txt.
    ASSERT_TRUE(Archive::zip({{at("src/a.txt"), "renamed.txt"}, {at("src/Folder"), "Other name"}}, at("out.zip"), &error))
        << error.toStdString();
    QStringList entries = TestFiles::zipEntries(at("out.zip"));
    // Sorted because the order of entries in the zip is not what is tested.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Other name/", "Other name/b.txt", "renamed.txt"}));
}

TEST_F(ArchiveTest, AFailedZipLeavesNoArchiveAndNeverReplacesOne)
{
    QString error;
    EXPECT_FALSE(Archive::zip({{at("missing"), "missing"}}, at("out.zip"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TestFiles::exists(at("out.zip")));

    // Not a zip at all, so its unchanged words show that a file already at the target is neither
    // replaced nor added to.
    ASSERT_TRUE(TestFiles::write(at("taken.zip"), "keep me"));
    ASSERT_TRUE(TestFiles::write(at("a.txt"), "A"));
    EXPECT_FALSE(Archive::zip({{at("a.txt"), "a.txt"}}, at("taken.zip"), &error));
    EXPECT_EQ(TestFiles::read(at("taken.zip")), "keep me");
}

TEST_F(ArchiveTest, SpecialFilesStayOutOfAZip)
{
    ASSERT_TRUE(TestFiles::write(at("src/a.txt"), "A"));
    // Opening a named pipe for reading waits for a writer, and none ever comes here; a zip that
    // tried to read it would hang. It is left out and the zip still succeeds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("src/pipe")).constData(), 0600), 0);
    QString error;
    ASSERT_TRUE(Archive::zip({{at("src"), "src"}}, at("out.zip"), &error)) << error.toStdString();
    QStringList entries = TestFiles::zipEntries(at("out.zip"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"src/", "src/a.txt"}));
}

TEST_F(ArchiveTest, AFullDiskFailsTheZipWithAPlainReason)
{
    // Every write to /dev/full fails as a full disk does.
    ASSERT_TRUE(TestFiles::write(at("src/noise.bin"), TestFiles::noise(300'000)));
    ASSERT_TRUE(TestFiles::write(at("src/small.txt"), "small"));
    // zipInto writes to an open descriptor, which lets the test put this device in the place of a
    // file on disk.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    QString error;
    EXPECT_FALSE(Archive::zipInto({{at("src"), "src"}}, full, &error));
    ::close(full);
    EXPECT_EQ(error, "There isn't enough space on the disk for that.");
}

TEST_F(ArchiveTest, AFileThatChangesWhileItIsZippedFailsTheZip)
{
    // The zip goes into a pipe that nobody reads at first, so the writer
    // stops part-way through the big file; the file then shrinks under it.
    ASSERT_TRUE(TestFiles::write(at("src/big.bin"), TestFiles::noise(8'000'000)));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    QString error;
    bool zipped = true;
    std::thread writer([&] {
        zipped = Archive::zipInto({{at("src"), "src"}}, pipe[1], &error);
        ::close(pipe[1]);
    });
    char first[1];
    // One byte read proves that output has begun. The rest of the 8,000,000 bytes is far more than
    // the pipe's buffer holds, so the writer waits.
    ASSERT_EQ(::read(pipe[0], first, 1), 1);  // the writer is at work
    ASSERT_EQ(::truncate(QFile::encodeName(at("src/big.bin")).constData(), 1000), 0);
    char sink[65536];
    // Draining lets the writer go on and meet the shortened file. The loop ends when read returns
    // 0, which takes the writer closing its end.
    while (::read(pipe[0], sink, sizeof sink) > 0) {
    }
    // zipped and error are plain variables set by the thread, so they may be read only after the
    // join.
    writer.join();
    ::close(pipe[0]);
    EXPECT_FALSE(zipped);
    EXPECT_EQ(error, "The folder changed while it was being zipped.");
}

// A folder removed while it is zipped (another program cleaning up, say)
// must not give a zip of what was read before it went, reported as done.
TEST_F(ArchiveTest, AFolderRemovedWhileItIsZippedFailsTheZip)
{
    // Two rounds: first the whole source folder goes, then only a folder inside it while the rest
    // stays.
    for (const char* place : {"src", "src/inner"}) {
        SCOPED_TRACE(place);
        // Each round starts from the same tree, whatever the one before left.
        QDir(at("src")).removeRecursively();
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(TestFiles::write(at(QStringLiteral("src/file %1.bin").arg(i)), TestFiles::noise(2'000'000)));
            ASSERT_TRUE(TestFiles::write(at(QStringLiteral("src/inner/file %1.bin").arg(i)), TestFiles::noise(1000)));
        }
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        QString error;
        bool zipped = true;
        std::thread writer([&] {
            zipped = Archive::zipInto({{at("src"), "src"}}, pipe[1], &error);
            ::close(pipe[1]);
        });
        // The writer is held on the pipe inside the first file it reads.
        char first[1];
        ASSERT_EQ(::read(pipe[0], first, 1), 1);
        // On Linux a file that is already open stays readable after its removal, so the loss shows
        // in what the zip has still to reach.
        ASSERT_TRUE(QDir(at(place)).removeRecursively());
        char sink[65536];
        while (::read(pipe[0], sink, sizeof sink) > 0) {
        }
        writer.join();
        ::close(pipe[0]);
        EXPECT_FALSE(zipped);
        EXPECT_EQ(error, "The folder changed while it was being zipped.");
    }
}

TEST_F(ArchiveTest, AZipAskedToStopStopsAtItsNextBlock)
{
    ASSERT_TRUE(TestFiles::write(at("src/big.bin"), TestFiles::noise(8'000'000)));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // Atomic because this thread sets it while the writer reads it.
    std::atomic_bool stop = false;
    QString error;
    bool zipped = true;
    std::thread writer([&] {
        // The last argument is a question the zip asks as it goes; true tells it to stop.
        zipped = Archive::zipInto({{at("src"), "src"}}, pipe[1], &error, [&] { return stop.load(); });
        ::close(pipe[1]);
    });
    char first[1];
    ASSERT_EQ(::read(pipe[0], first, 1), 1);
    // Set only after the first byte has arrived, so the request meets a zip under way and not one
    // yet to start.
    stop = true;
    char sink[65536];
    // The writer may be waiting on a full pipe and can't ask about stopping until there is room
    // again.
    while (::read(pipe[0], sink, sizeof sink) > 0) {
    }
    writer.join();
    ::close(pipe[0]);
    EXPECT_FALSE(zipped);
    EXPECT_EQ(error, Archive::stoppedMessage);
}

TEST_F(ArchiveTest, AZipWrittenInsideWhatIsZippedLeavesItselfOut)
{
    ASSERT_TRUE(TestFiles::write(at("src/a.txt"), "A"));
    QString error;
    // The target lies in the folder being zipped, so the walk can come upon the unfinished archive
    // itself.
    ASSERT_TRUE(Archive::zip({{at("src"), "src"}}, at("src/out.zip"), &error)) << error.toStdString();
    QStringList entries = TestFiles::zipEntries(at("src/out.zip"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"src/", "src/a.txt"}));
}

TEST_F(ArchiveTest, EntriesOfOneNameAreAllKeptAndNothingIsReplaced)
{
    // The order matters. File a is there before a/inside.txt needs a folder of that name, so the
    // folder becomes "a 2"; with b the folder comes first and the file becomes "b 2". c is first a
    // link to notes.txt, then a file.
    ASSERT_TRUE(TestFiles::forgeZip(at("twice.zip"), {
                                                         {"notes.txt", "first"},
                                                         {"notes.txt", "second"},
                                                         {"a", "a file"},
                                                         {"a/inside.txt", "below a folder a"},
                                                         {"b/below.txt", "below b"},
                                                         {"b", "a file b"},
                                                         {"c", {}, "notes.txt"},
                                                         {"c", "a file c"},
                                                     }));
    QString error;
    const QString out = unpackInto("out");
    ASSERT_TRUE(Archive::unzip(at("twice.zip"), out, &error)) << error.toStdString();
    // The number goes before the suffix: notes 2.txt.
    EXPECT_EQ(TestFiles::entriesOf(out),
              (QStringList{"a", "a 2", "b", "b 2", "c", "c 2", "notes 2.txt", "notes.txt"}));
    // Still the first text, which also shows that the later file c was not written through the
    // link onto it.
    EXPECT_EQ(TestFiles::read(out + "/notes.txt"), "first");
    EXPECT_EQ(TestFiles::read(out + "/notes 2.txt"), "second");
    EXPECT_EQ(TestFiles::read(out + "/a"), "a file");
    EXPECT_EQ(TestFiles::read(out + "/a 2/inside.txt"), "below a folder a");
    EXPECT_EQ(TestFiles::read(out + "/b/below.txt"), "below b");
    EXPECT_EQ(TestFiles::read(out + "/b 2"), "a file b");
    // symLinkTarget gives an absolute path, so the link's relative notes.txt reads as a path in
    // the output folder.
    EXPECT_EQ(QFileInfo(out + "/c").symLinkTarget(), out + "/notes.txt");
    EXPECT_EQ(TestFiles::read(out + "/c 2"), "a file c");
}

// One row of the table: make puts the input at the path it is given and returns false if that
// fails, and message is the whole text expected from unzip.
struct RefusedCase {
    const char* name;
    std::function<bool(const QString& zip)> make;
    const char* message;
};

// GoogleTest finds this by its argument's type and prints the name in its output; otherwise it
// would show the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedZipTest : public ArchiveTest, public ::testing::WithParamInterface<RefusedCase> {};

// libarchive's own words never reach the user.
TEST_P(RefusedZipTest, SaysWhyInPlainWords)
{
    // A case that can't build its input stops here, so that isn't mistaken for a refusal.
    ASSERT_TRUE(GetParam().make(at("in.zip")));
    QString error;
    EXPECT_FALSE(Archive::unzip(at("in.zip"), unpackInto("out"), &error));
    EXPECT_EQ(error, GetParam().message);
}

// The name of each case ends its test's name, so names must be unique and hold only letters,
// digits and underscores. Missing writes nothing and returns true, which leaves unzip a path with
// no file.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedZipTest,
    ::testing::Values(
        RefusedCase{"PasswordProtected",
                    [](const QString& zip) { return TestFiles::forgeZip(zip, {{"secret.txt", "secret"}}, "pass word"); },
                    "This zip is protected by a password, so nothing was unpacked."},
        RefusedCase{"NotAZip", [](const QString& zip) { return TestFiles::write(zip, "plain words, no zip"); },
                    "This file isn't a zip, or it's damaged, so nothing was unpacked."},
        RefusedCase{"Truncated",
                    [](const QString& zip) {
                        if (!TestFiles::forgeZip(zip, {{"noise.bin", TestFiles::noise(100'000)}}))
                            return false;
                        QFile file(zip);
                        // A zip keeps its list of entries at the end, which this cuts off. The
                        // start still looks like a zip, so the message says damaged and not that
                        // it isn't one.
                        return file.resize(40'000);
                    },
                    "This zip is damaged, so nothing was unpacked."},
        RefusedCase{"Missing", [](const QString&) { return true; }, "The file isn't there any more."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
