// The writer of an unpacked archive: whatever it is asked, nothing lands
// outside its folder, no link is followed, and nothing there is replaced.
#include "Platform/Archive/FolderWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using Platform::FolderWriter;

namespace {

// Every test gets a fresh temporary folder holding two siblings, in and out. The writer is opened
// on in, while out is where an escape would land, so the tests look for out to be still empty at
// the end. Both go when m_dir is destroyed.
class FolderWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(inside()));
        ASSERT_TRUE(QDir().mkpath(outside()));
    }

    QString inside() const { return m_dir.filePath(QStringLiteral("in")); }
    QString outside() const { return m_dir.filePath(QStringLiteral("out")); }
    // Hidden and System widen the listing to dot files, broken links and special files, which QDir
    // otherwise leaves out, so an escaped entry of those kinds is seen too.
    QStringList outsideEntries() const
    {
        return QDir(outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // An unreadable file gives a marker text and not empty bytes, so a missing file can't pass for
    // an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    // A whole file through the writer; its first failure's number.
    static int writeFile(FolderWriter& writer, const QStringList& place, const QByteArray& bytes)
    {
        if (const int error = writer.beginFile(place, 0644, {}))
            return error;
        // A begun file is finished even when its write fails, so the same writer can go on to the
        // next call. The write's error came first and is the one returned.
        if (const int error = writer.write(bytes.constData(), size_t(bytes.size()), 0)) {
            writer.finishFile();
            return error;
        }
        return writer.finishFile();
    }

    QTemporaryDir m_dir;
};

TEST_F(FolderWriterTest, FilesFoldersAndLinksLandWhereTheyAreAskedWithTheirTimes)
{
    FolderWriter writer(QFile::encodeName(inside()));
    ASSERT_EQ(writer.openError(), 0);
    FolderWriter::Times times;
    // 1'500'000'000 seconds after the epoch falls in July 2017, so a time left at the moment of
    // writing can't match it.
    times.modified = {true, 1'500'000'000, 0};
    ASSERT_EQ(writer.makeFolder({"a"}, 0755, times), 0);
    // A folder met first through what lies in it, then named.
    ASSERT_EQ(writer.beginFile({"a", "b", "c.txt"}, 0640, times), 0);
    ASSERT_EQ(writer.write("hello", 5, 0), 0);
    // The last argument is the offset in the file: "hello" fills bytes 0 to 4, so the next piece
    // starts at 5.
    ASSERT_EQ(writer.write(" world", 6, 5), 0);
    ASSERT_EQ(writer.finishFile(), 0);
    // By now b exists, made on the way to c.txt. Naming it must still succeed and give it this
    // mode and time.
    ASSERT_EQ(writer.makeFolder({"a", "b"}, 0750, times), 0);
    // The target is relative to the folder the link stands in: from a, b/c.txt leads to a/b/c.txt.
    ASSERT_EQ(writer.makeLink({"a", "to c"}, "b/c.txt", {}), 0);
    ASSERT_EQ(writer.makeHardLink({"again.txt"}, {"a", "b", "c.txt"}), 0);
    // Folder times are looked at only after close, since each entry added to a folder moves that
    // folder's modification time.
    ASSERT_EQ(writer.close(), 0);

    EXPECT_EQ(read(inside() + "/a/b/c.txt"), "hello world");
    EXPECT_EQ(read(inside() + "/a/to c"), "hello world");
    EXPECT_EQ(QFileInfo(inside() + "/a/to c").symLinkTarget(), inside() + "/a/b/c.txt");
    EXPECT_EQ(read(inside() + "/again.txt"), "hello world");
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(inside() + "/a/b/c.txt").constData(), &made), 0);
    EXPECT_EQ(made.st_mtime, 1'500'000'000);
    // c.txt and again.txt are two names of one file; a copy would leave the count at 1, and the
    // symbolic link adds nothing to it.
    EXPECT_EQ(made.st_nlink, 2u);
    // The folders' times are set after what went into them.
    ASSERT_EQ(::stat(QFile::encodeName(inside() + "/a").constData(), &made), 0);
    EXPECT_EQ(made.st_mtime, 1'500'000'000);
    ASSERT_EQ(::stat(QFile::encodeName(inside() + "/a/b").constData(), &made), 0);
    EXPECT_EQ(made.st_mtime, 1'500'000'000);
    // The mask 0707 leaves the group's bits unchecked: of 0750 it keeps 0700, full rights for the
    // owner and none for others.
    EXPECT_EQ(made.st_mode & 0707, 0700u);
}

// A read-only folder is filled, and then given its own mode but for its
// owner's rights: what is unpacked stays its owner's to change and remove.
TEST_F(FolderWriterTest, AReadOnlyFolderIsFilledAndKeepsItsModeButForItsOwnersRights)
{
    FolderWriter writer(QFile::encodeName(inside()));
    ASSERT_EQ(writer.makeFolder({"locked"}, 0555, {}), 0);
    ASSERT_EQ(writeFile(writer, {"locked", "note.txt"}, "kept"), 0);
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(read(inside() + "/locked/note.txt"), "kept");
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(inside() + "/locked").constData(), &made), 0);
    // The owner's 5 in 0555 must come out as 7, with the right to write added.
    EXPECT_EQ(made.st_mode & 0700, 0700u);
    // 0077 & ~0055 is 0022, the write bits of group and others, which 0555 doesn't grant. Read or
    // search bits that are missing, as a umask may cause, don't fail the test.
    EXPECT_EQ(made.st_mode & 0077 & ~0055, 0u) << "others were given more than the zip gave them";
}

// Whatever stands in a place already, put there by the archive's own links
// or by anyone else, is neither replaced nor followed.
TEST_F(FolderWriterTest, NothingIsReplacedAndNoLinkIsFollowed)
{
    {
        // The inner block closes the file, so its four bytes are on disk before the cases read
        // them back.
        QFile mine(inside() + "/mine.txt");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }
    ASSERT_TRUE(QFile::link(outside(), inside() + "/away"));
    // planted.txt is never made, so this link dangles; creating a file through it would make
    // planted.txt appear in out.
    ASSERT_TRUE(QFile::link(outside() + "/planted.txt", inside() + "/dangling"));

    const struct {
        const char* name;
        QStringList place;
    } cases[] = {
        {"a file already there", {"mine.txt"}},
        {"a link to a folder outside, as the file's folder", {"away", "evil.txt"}},
        {"a link to a folder outside, as a folder on the way", {"away", "deeper", "evil.txt"}},
        {"a link to a missing file outside, in the file's place", {"dangling"}},
        {"a link to a folder outside, in the file's place", {"away"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new writer for each case keeps one refusal from being the result of an earlier one.
        FolderWriter writer(QFile::encodeName(inside()));
        EXPECT_NE(writeFile(writer, c.place, "gotcha"), 0);
        EXPECT_NE(writer.makeFolder(c.place, 0755, {}), 0);
        EXPECT_NE(writer.makeLink(c.place, "/etc/passwd", {}), 0);
        writer.close();
        // A followed link would leave something in out; a replaced entry would show in the three
        // checks after this.
        EXPECT_EQ(outsideEntries(), QStringList());
        EXPECT_EQ(read(inside() + "/mine.txt"), "mine");
        EXPECT_EQ(QFileInfo(inside() + "/away").symLinkTarget(), outside());
        EXPECT_EQ(QFileInfo(inside() + "/dangling").symLinkTarget(), outside() + "/planted.txt");
    }
}

// The archive's own link, made first, then a file asked for through it.
TEST_F(FolderWriterTest, AFileThroughALinkJustMadeIsRefused)
{
    FolderWriter writer(QFile::encodeName(inside()));
    // From in, ../out leads to the sibling folder. Making such a link is allowed; going through it
    // is what must fail.
    ASSERT_EQ(writer.makeLink({"escape"}, "../out", {}), 0);
    EXPECT_NE(writeFile(writer, {"escape", "evil.txt"}, "gotcha"), 0);
    EXPECT_NE(writer.makeFolder({"escape", "sub"}, 0755, {}), 0);
    // The source, the link itself, does exist, so the call can't fail for want of one. It is the
    // new name's folder that leads outside.
    EXPECT_NE(writer.makeHardLink({"escape", "again"}, {"escape"}), 0);
    writer.close();
    EXPECT_EQ(outsideEntries(), QStringList());
}

TEST_F(FolderWriterTest, NamesThatLeaveTheFolderAreRefused)
{
    // The third place would climb from a to in, then to the folder above, and down into out; the
    // sixth packs the same route into a single part with slashes. A lone dot, an empty part and an
    // empty list name no entry at all.
    const QList<QStringList> places = {
        {".."}, {"..", "evil.txt"}, {"a", "..", "..", "out", "evil.txt"}, {"."}, {""}, {"a/../../out/evil.txt"}, {},
    };
    for (const QStringList& place : places) {
        SCOPED_TRACE(place.join(u'|').toStdString());
        FolderWriter writer(QFile::encodeName(inside()));
        // EINVAL, and not just any error, shows that the name itself was turned down.
        EXPECT_EQ(writeFile(writer, place, "gotcha"), EINVAL);
        EXPECT_EQ(writer.makeFolder(place, 0755, {}), EINVAL);
        EXPECT_EQ(writer.makeLink(place, "x", {}), EINVAL);
        writer.close();
        EXPECT_EQ(outsideEntries(), QStringList());
    }
    // A followed {"..", "evil.txt"} would land beside in and out, where outsideEntries() doesn't
    // look.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("evil.txt")));
}

// Each folder on the way is held open while it is written into.
TEST_F(FolderWriterTest, APlaceTooDeepIsRefusedBeforeAnyFolderIsMade)
{
    FolderWriter writer(QFile::encodeName(inside()));
    QStringList deep;
    for (int depth = 0; depth < 300; ++depth)
        deep.append(QStringLiteral("d"));
    // 300 one-letter folders add only some 600 bytes to the path, far below Linux's limit of 4096,
    // so this refusal is for the depth and not for the length.
    EXPECT_EQ(writeFile(writer, deep + QStringList{"x.txt"}, "deep"), ENAMETOOLONG);
    EXPECT_EQ(writer.makeFolder(deep, 0755, {}), ENAMETOOLONG);
    EXPECT_FALSE(QFileInfo::exists(inside() + "/d"));
    // The limit has to lie between the two: 200 folders with a file in them pass, 300 don't.
    const QStringList fits = deep.mid(0, 200);
    EXPECT_EQ(writeFile(writer, fits + QStringList{"x.txt"}, "deep enough"), 0);
    EXPECT_EQ(writer.close(), 0);
    EXPECT_EQ(read(inside() + u'/' + fits.join(u'/') + "/x.txt"), "deep enough");
}

TEST_F(FolderWriterTest, AFolderThatIsNotThereSaysSo)
{
    FolderWriter writer(QFile::encodeName(m_dir.filePath("missing")));
    // The constructor doesn't make the missing folder. Its error stays readable here, and later
    // calls return the same number.
    EXPECT_EQ(writer.openError(), ENOENT);
    EXPECT_EQ(writeFile(writer, {"a.txt"}, "x"), ENOENT);
}

} // namespace
