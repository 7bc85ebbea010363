#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "TestSupport/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

    // A note as a run that died long ago would have left it.
    static void plant(const QString& journal, const QString& partial)
    {
        ASSERT_TRUE(QDir().mkpath(journal));
        QJsonObject note;
        note.insert("path", partial);
        note.insert("pid", 1);
        note.insert("started", "0");
        note.insert("boot", "a boot long past");
        QFile file(QDir(journal).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(note).toJson());
    }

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
    dieHalfWay(at("work/.photo.jpg.0123456789ab.part"));
    const QString unpacking = ".holdra-00112233-4455-6677-8899-aabbccddeeff";
    ASSERT_TRUE(QDir().mkpath(at("work/" + unpacking + "/inside")));
    ASSERT_TRUE(write(at("work/" + unpacking + "/inside/unpacked.txt")));
    // A folder partial goes whole.
    {
        const auto outcome = TestSupport::runInChild([&] {
            new PartialFile(at("work/" + unpacking));
            return std::string("noted");
        });
        ASSERT_EQ(outcome.answer, "noted");
    }
    EXPECT_EQ(work(), (QStringList{unpacking, ".photo.jpg.0123456789ab.part", "photo.jpg"}));

    const QStringList removed = PartialFile::sweep();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(work(), QStringList{"photo.jpg"});
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(PartialFileTest, ALiveRunKeepsItsPartialsUntilItQuits)
{
    const QString path = at("work/.kesp-0123456789abcdef.part");
    PartialFile partial(path);
    ASSERT_TRUE(write(path));
    EXPECT_FALSE(partial.withdrawn());
    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_EQ(work(), QStringList{".kesp-0123456789abcdef.part"});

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
        PartialFile partial(at("work/.done.txt.0123456789ab.part"));
        ASSERT_TRUE(write(partial.path()));
        ASSERT_TRUE(QFile::rename(partial.path(), at("work/done.txt")));
    }
    {
        PartialFile partial(at("work/.failed.txt.0123456789ab.part"));
        ASSERT_TRUE(write(partial.path()));
    }
    EXPECT_EQ(work(), QStringList{"done.txt"});
    EXPECT_TRUE(notes().isEmpty());
}

// A sweep told to stop (the run is quitting) stops at its next note and
// leaves the rest, every partial still with its note, for the next start,
// which takes them all.
TEST_F(PartialFileTest, AStoppedSweepLeavesTheRestForTheNextStart)
{
    QStringList partials;
    for (int index = 0; index < 30; ++index) {
        partials << at(QStringLiteral("work/.holdra-%1.zip").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        ASSERT_TRUE(write(partials.last()));
        plant(PartialFile::journalFolder(), partials.last());
    }
    for (const int allowed : {0, 10}) {
        SCOPED_TRACE(allowed);
        int asked = 0;
        const qsizetype before = notes().size();
        const QStringList removed = PartialFile::sweep([&] { return ++asked > allowed; });
        EXPECT_LT(removed.size(), before);
        EXPECT_LE(removed.size(), allowed);
        EXPECT_GE(notes().size(), before - removed.size()) << "a note goes only with its partial";
        EXPECT_EQ(work().size(), before - removed.size());
    }
    EXPECT_FALSE(PartialFile::sweep().isEmpty());
    EXPECT_TRUE(work().isEmpty());
    EXPECT_TRUE(notes().isEmpty());
}

// The sweep runs beside the jobs of the run that started it: a note one of
// them is writing that very moment (made, not yet filled) is never taken
// for a dead run's.
TEST_F(PartialFileTest, ANoteThisRunIsWritingIsNeverSwept)
{
    const QString journal = PartialFile::journalFolder();
    ASSERT_TRUE(QDir().mkpath(journal));
    const QString note = QDir(journal).filePath(
        QStringLiteral("%1-%2.json").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    file.close();
    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(note));
}

TEST_F(PartialFileTest, ANoteNeverLeadsTheSweepToTheUsersOwnFiles)
{
    // Only the names jobs give their partials are noted or swept; anything
    // else is left alone.
    ASSERT_TRUE(write(at("work/letter.txt")));
    dieHalfWay(at("work/letter.txt"));
    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_EQ(work(), QStringList{"letter.txt"});
    EXPECT_TRUE(notes().isEmpty());
}

// A note can be planted or tampered with: the sweep removes only what a job
// makes, by its name, as a regular file (or the job's own folder) of the
// user's in a folder of the user's, and never follows a link.
TEST_F(PartialFileTest, TheSweepRemovesOnlyAJobsOwnPartial)
{
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    ASSERT_TRUE(QDir().mkpath(at("work/.ssh")));
    ASSERT_TRUE(write(at("work/.ssh/id_ed25519")));
    ASSERT_TRUE(QDir().mkpath(at("work/.photo.jpg.aaaaaaaaaaaa.part/inside")));
    ASSERT_TRUE(write(at("work/.photo.jpg.aaaaaaaaaaaa.part/inside/kept.txt")));
    ASSERT_EQ(::symlink(QFile::encodeName(at("work/.ssh")).constData(),
                        QFile::encodeName(at("work/.kesp-0123456789abcdef.part")).constData()),
              0);
    ASSERT_TRUE(write(at("work/.theirs.jpg.bbbbbbbbbbbb.part")));
    ASSERT_TRUE(QDir().mkpath(at("theirs")));
    ASSERT_TRUE(write(at("theirs/.kesp-fedcba9876543210.part")));
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(at("work/.theirs.jpg.bbbbbbbbbbbb.part")).constData(), nobody, nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(at("theirs")).constData(), nobody, nobody), 0);
    }
    const QString good = at("work/.holdra-00112233-4455-6677-8899-aabbccddeeff.zip");
    ASSERT_TRUE(write(good));

    const struct {
        const char* what;
        QString path;
        bool needsRoot;
    } kept[] = {
        {"a hidden folder", at("work/.ssh"), false},
        {"a link of a partial's name to it", at("work/.kesp-0123456789abcdef.part"), false},
        {"a folder under a name that is only ever a file", at("work/.photo.jpg.aaaaaaaaaaaa.part"), false},
        {"a file of the right name owned by another user", at("work/.theirs.jpg.bbbbbbbbbbbb.part"), true},
        {"a name of the right form in a folder of another user", at("theirs/.kesp-fedcba9876543210.part"), true},
    };
    // Another user's files can only be made by root.
    for (const auto& note : kept) {
        if (root || !note.needsRoot)
            plant(PartialFile::journalFolder(), note.path);
    }
    plant(PartialFile::journalFolder(), good);

    EXPECT_EQ(PartialFile::sweep(), QStringList{good});
    EXPECT_FALSE(QFileInfo::exists(good));
    for (const auto& note : kept) {
        SCOPED_TRACE(note.what);
        if (note.needsRoot && !root)
            continue;
        EXPECT_TRUE(QFileInfo(note.path).isSymLink() || QFileInfo::exists(note.path));
    }
    EXPECT_TRUE(QFileInfo::exists(at("work/.ssh/id_ed25519")));
    EXPECT_TRUE(QFileInfo::exists(at("work/.photo.jpg.aaaaaaaaaaaa.part/inside/kept.txt")));
    EXPECT_TRUE(notes().isEmpty());
}

// The hidden names the jobs are given for what they write beside the user's
// files (a file or a folder) are the very ones the sweep knows, and a name
// only like them is not.
TEST_F(PartialFileTest, TheSweepKnowsEveryHiddenNameAJobIsGiven)
{
    QStringList made;
    for (int i = 0; i < 8; ++i) {
        const QString path = PartialFile::hiddenPathIn(at("work"));
        EXPECT_EQ(QFileInfo(path).path(), at("work"));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u'.')) << "a partial's name shows: " << path.toStdString();
        EXPECT_FALSE(made.contains(path)) << "the same name twice: " << path.toStdString();
        made << path;
    }
    // Files and folders alike, with something inside.
    for (qsizetype i = 0; i < made.size(); ++i) {
        if (i % 2 == 0) {
            ASSERT_TRUE(write(made[i]));
        } else {
            ASSERT_TRUE(QDir().mkpath(made[i]));
            ASSERT_TRUE(write(made[i] + QStringLiteral("/page 1.jpg")));
        }
        plant(PartialFile::journalFolder(), made[i]);
    }
    const QString name = QFileInfo(made.first()).fileName();
    const QString likeIt[] = {
        name.toUpper(),                                  // other digits
        name.left(name.size() - 6) + QStringLiteral(".part"),  // a digit short
        name.left(6) + u'0' + name.mid(6),               // a digit more
        name.mid(1),                                     // not hidden
        name + QStringLiteral(".jpg"),
    };
    for (const QString& other : likeIt) {
        ASSERT_TRUE(write(at("work/" + other)));
        plant(PartialFile::journalFolder(), at("work/" + other));
    }

    QStringList removed = PartialFile::sweep();
    removed.sort();
    made.sort();
    EXPECT_EQ(removed, made);
    QStringList left(std::begin(likeIt), std::end(likeIt));
    left.sort();
    EXPECT_EQ(work(), left);
}

// A state folder shared between users: a journal there that another user
// made, open to all, is never read and never written to.
TEST_F(PartialFileTest, AJournalOfAnotherUsersIsNeitherReadNorWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's journal can only be made by root";
    const QString journal = PartialFile::journalFolder();
    const QString good = at("work/.kesp-0123456789abcdef.part");
    ASSERT_TRUE(write(good));
    plant(journal, good);
    for (const QString& folder : {QFileInfo(journal).path(), journal}) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }

    EXPECT_TRUE(PartialFile::sweep().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(good));
    {
        PartialFile partial(at("work/.fedcba9876543210.txt.0123456789ab.part"));
        EXPECT_EQ(notes().size(), 1);  // only the planted one
    }
}

// A journal of the user's own that a permissive umask left open to the
// group is closed and used.
TEST_F(PartialFileTest, AnOpenJournalOfTheUsersOwnIsClosedAndUsed)
{
    const QString journal = PartialFile::journalFolder();
    ASSERT_TRUE(QDir().mkpath(journal));
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0775), 0);
    PartialFile partial(at("work/.a.txt.0123456789ab.part"));
    EXPECT_EQ(notes().size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(journal).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u);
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
