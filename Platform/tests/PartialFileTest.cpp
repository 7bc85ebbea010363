#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "TestSupport/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

using Platform::PartialFile;

namespace {

// The journal lives in a state folder of the test's own.
class PartialFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(at("work")));
    }
    void TearDown() override { qputenv("XDG_STATE_HOME", saved); }

    QString at(const QString& relative) const { return dir.filePath(relative); }
    static bool write(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("half") == 4;
    }
    QStringList work() const
    {
        QStringList names = QDir(at("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    QStringList notes() const { return QDir(PartialFile::journalFolder()).entryList({"*.json"}, QDir::Files); }

    // A run that notes a partial, makes it and dies without clearing either.
    void dieHalfWay(const QString& partial)
    {
        const auto outcome = TestSupport::runInChild([&] {
            new PartialFile(partial);  // never cleared: the run ends first
            return std::string(write(partial) ? "made" : "not made");
        });
        ASSERT_TRUE(outcome.exited);
        ASSERT_EQ(outcome.answer, "made");
    }

    TestSupport::CaseFolder dir;  // a child of the test works in it too
    QByteArray saved;
};

TEST_F(PartialFileTest, TheNextStartRemovesWhatAKilledRunLeft)
{
    ASSERT_TRUE(write(at("work/photo.jpg")));
    dieHalfWay(at("work/.photo.jpg.1234.part"));
    ASSERT_TRUE(QDir().mkpath(at("work/.holdra-folder/inside")));
    ASSERT_TRUE(write(at("work/.holdra-folder/inside/unpacked.txt")));
    // A folder partial goes whole.
    {
        const auto outcome = TestSupport::runInChild([&] {
            new PartialFile(at("work/.holdra-folder"));
            return std::string("noted");
        });
        ASSERT_EQ(outcome.answer, "noted");
    }
    EXPECT_EQ(work(), (QStringList{".holdra-folder", ".photo.jpg.1234.part", "photo.jpg"}));

    const QStringList removed = PartialFile::sweep();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(work(), QStringList{"photo.jpg"});
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(PartialFileTest, ALiveRunKeepsItsPartialsUntilItQuits)
{
    const QString path = at("work/.kesp-live.part");
    PartialFile partial(path);
    ASSERT_TRUE(write(path));
    EXPECT_FALSE(partial.withdrawn());
    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_EQ(work(), QStringList{".kesp-live.part"});

    // Quitting in the middle of the job: the partial goes and the job learns
    // to stop.
    EXPECT_EQ(PartialFile::removeOwn(), QStringList{path});
    EXPECT_TRUE(partial.withdrawn());
    EXPECT_TRUE(work().isEmpty());
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(PartialFileTest, AFinishedJobLeavesNoNoteAndAFailedOneNoPartial)
{
    {
        PartialFile partial(at("work/.done.part"));
        ASSERT_TRUE(write(partial.path()));
        ASSERT_TRUE(QFile::rename(partial.path(), at("work/done.txt")));
    }
    {
        PartialFile partial(at("work/.failed.part"));
        ASSERT_TRUE(write(partial.path()));
    }
    EXPECT_EQ(work(), QStringList{"done.txt"});
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(PartialFileTest, ANoteNeverLeadsTheSweepToTheUsersOwnFiles)
{
    // Only hidden names are partials; a note naming anything else is dropped
    // with the file left alone.
    ASSERT_TRUE(write(at("work/letter.txt")));
    dieHalfWay(at("work/letter.txt"));
    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_EQ(work(), QStringList{"letter.txt"});
    EXPECT_TRUE(notes().isEmpty());
}

TEST(PlainReason, SaysWhatWentWrongInPlainWords)
{
    const struct {
        int error;
        const char* sentence;
    } cases[] = {
        {ENOSPC, "There isn't enough space on the disk for that."},
        {EDQUOT, "There isn't enough space on the disk for that."},
        {EFBIG, "The file is too large for that disk."},
        {EACCES, "You don't have permission to do that there."},
        {EROFS, "That disk can only be read, not written to."},
        {ENOENT, "The file isn't there any more."},
        {0, "That couldn't be done."},
        {123456, "That couldn't be done."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Platform::PlainReason::of(c.error), QString::fromUtf8(c.sentence));
    }
    // An error without a sentence of its own still says something true.
    EXPECT_EQ(Platform::PlainReason::of(ECONNREFUSED), "That couldn't be done (connection refused).");
    EXPECT_EQ(Platform::PlainReason::about("b.png", "The file isn't there any more."),
              QStringLiteral("“b.png”: The file isn't there any more."));
}

} // namespace
