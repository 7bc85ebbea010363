#include "Holdra/Jobs/ChipJobs.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "ChipJobsDesk.h"
#include "TestFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include "TestSupport/ChildRun.h"
#include "TestSupport/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/stat.h>

using Holdra::ChipJobs;
using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

namespace {

QStringList idsOf(const QList<FileJob>& jobs)
{
    QStringList ids;
    for (const FileJob& job : jobs)
        ids << job.id;
    return ids;
}

QString titleOf(const QList<FileJob>& jobs, const QString& id)
{
    for (const FileJob& job : jobs)
        if (job.id == id)
            return job.title;
    return {};
}

using ChipJobsTest = ChipJobsDesk;

// --- the job list --------------------------------------------------------------

struct ListCase {
    const char* name;
    QStringList files;  // relative to the root
    QStringList present;
    QStringList absent;
    QStringList titles;  // "id=title" pairs
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ChipJobListTest : public ChipJobsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ChipJobListTest, OffersTheRightJobs)
{
    const ListCase& c = GetParam();
    QList<QUrl> files;
    for (const QString& relative : c.files)
        files << (relative.endsWith(u'/') ? FileJobPlace::folderUrl(at(relative)) : url(relative));
    const QList<FileJob> jobs = ChipJobs::jobs(files, context.places);
    const QStringList ids = idsOf(jobs);
    for (const QString& id : c.present)
        EXPECT_TRUE(ids.contains(id)) << id.toStdString() << " in " << ids.join(',').toStdString();
    for (const QString& id : c.absent)
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
    for (const QString& pair : c.titles)
        EXPECT_EQ(titleOf(jobs, pair.section(u'=', 0, 0)), pair.section(u'=', 1));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChipJobListTest,
    ::testing::Values(
        ListCase{"OneZip", {"work/a.zip"}, {"unzip"}, {"zip"}, {"unzip=Unzip it"}},
        ListCase{"ZipAndText", {"work/a.zip", "work/b.txt"}, {"zip"}, {"unzip"},
                 {"zip=Zip them into one", "path=Copy the paths"}},
        ListCase{"UpperCaseZip", {"work/A.ZIP"}, {"unzip"}, {"zip"}, {}},
        ListCase{"TwoZips", {"work/a.zip", "work/b.Zip"}, {"unzip"}, {"zip"}, {"unzip=Unzip them"}},
        ListCase{"FolderNamedZip", {"work/x.zip/"}, {"unzip"}, {"zip"}, {}},
        ListCase{"FileOnDesktop", {"Desktop/a.txt"}, {"copy-desktop", "move-documents"}, {"move-desktop"}, {}},
        ListCase{"TwoOnDesktop", {"Desktop/a.txt", "Desktop/b.txt"}, {"copy-desktop"}, {"move-desktop"}, {}},
        ListCase{"DesktopAndDocuments", {"Desktop/a.txt", "Documents/b.txt"},
                 {"move-desktop", "move-documents", "move-downloads"}, {}, {}},
        ListCase{"FolderInDownloads", {"Downloads/Stuff/"}, {"move-desktop"}, {"move-downloads"}, {}},
        ListCase{"NonAsciiName", {QStringLiteral("work/Ünïcödé nåme.txt")}, {"zip", "path", "trash"}, {"unzip"},
                 {"zip=Zip it", "path=Copy the path", "trash=Move to Trash"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(ChipJobsTest, OneOrdinaryFileGetsTheTenJobsInOrder)
{
    const auto plain = [](const char* id, const char* title, const char* symbol, bool opens = false) {
        FileJob job;
        job.id = id;
        job.title = title;
        job.symbol = symbol;
        job.opens = opens;
        return job;
    };
    const auto toPlace = [&](const char* id, const char* title, const char* symbol, const char* family,
                             const char* option) {
        FileJob job = plain(id, title, symbol);
        job.family = QString::fromLatin1(family);
        job.option = QString::fromLatin1(option);
        return job;
    };
    const QList<FileJob> expected{
        plain("open", "Keep it on the shelf", "tray.and.arrow.down", true),
        plain("zip", "Zip it", "doc.zipper"),
        plain("path", "Copy the path", "link"),
        toPlace("move-desktop", "Move to Desktop", "folder", "Move to", "Desktop"),
        toPlace("move-documents", "Move to Documents", "folder", "Move to", "Documents"),
        toPlace("move-downloads", "Move to Downloads", "folder", "Move to", "Downloads"),
        toPlace("copy-desktop", "Copy to Desktop", "plus.square.on.square", "Copy to", "Desktop"),
        toPlace("copy-documents", "Copy to Documents", "plus.square.on.square", "Copy to", "Documents"),
        toPlace("copy-downloads", "Copy to Downloads", "plus.square.on.square", "Copy to", "Downloads"),
        plain("trash", "Move to Trash", "trash"),
    };
    EXPECT_EQ(ChipJobs::jobs({url("work/Letter.txt")}, context.places), expected);
}

TEST_F(ChipJobsTest, NoFilesNoJobs) { EXPECT_TRUE(ChipJobs::jobs({}, context.places).isEmpty()); }

TEST_F(ChipJobsTest, TheUsersPlacesAreTheXdgFolders)
{
    const QList<ChipJobs::Place> places = ChipJobs::standardPlaces();
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(places[0].id, "desktop");
    EXPECT_EQ(places[0].folder, FileJobPlace::folderUrl(Platform::Paths::desktop()));
    EXPECT_EQ(places[1].label, "Documents");
    EXPECT_EQ(places[1].folder, FileJobPlace::folderUrl(Platform::Paths::documents()));
    EXPECT_EQ(places[2].folder, FileJobPlace::folderUrl(Platform::Paths::downloads()));
    // The test run's home is a folder of its own, so these are never the user's.
    EXPECT_TRUE(places[0].folder.toLocalFile().startsWith(Platform::Paths::home()));
}

// --- refusals ------------------------------------------------------------------

TEST_F(ChipJobsTest, RefusesWhatItCannotDo)
{
    const QUrl letter = file("work/Letter.txt");
    struct Case {
        QString id;
        QList<QUrl> files;
        QString message;
    };
    const QList<Case> cases{
        {"zip", {}, "There's nothing to work on."},
        {"trash", {}, "There's nothing to work on."},
        {"open", {letter}, "Holdra can't do that."},
        {"move-nowhere", {letter}, "Holdra can't do that."},
        {"copy-", {letter}, "Holdra can't do that."},
        {"rename", {letter}, "Holdra can't do that."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(failureOf(c.id, c.files), c.message);
    }
    EXPECT_TRUE(TestFiles::exists(letter.toLocalFile()));
}

// --- zip -----------------------------------------------------------------------

TEST_F(ChipJobsTest, AFolderZipsBesideItselfUnderItsOwnName)
{
    const QUrl project = makeProject();
    const FileJobResult result = run("zip", {project});
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first().toLocalFile(), at("work/Project.zip"));
    EXPECT_EQ(result.detail, "Zipped, ready to send");
    EXPECT_TRUE(result.moved.isEmpty());
    const QStringList parts = result.summary.split(QStringLiteral(" → "));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], FileJobPlace::size(ChipJobs::byteSize(project)));
    EXPECT_EQ(parts[1], FileJobPlace::size(FileJobPlace::size(result.files.first())));
    EXPECT_LT(FileJobPlace::size(result.files.first()), 200000);

    const QStringList entries = TestFiles::zipEntries(at("work/Project.zip"));
    EXPECT_TRUE(entries.contains("Project/drafts/one.txt")) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains("Project/with spaces.txt"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Project/Übersicht café.txt")));
    EXPECT_TRUE(entries.contains("Project/shortcut"));
    for (const QString& entry : entries)
        EXPECT_TRUE(entry.startsWith("Project/") || entry == "Project/") << entry.toStdString();
    EXPECT_TRUE(scratchLeftIn("work").isEmpty());

    // The original is untouched and a second zip takes the next name.
    EXPECT_EQ(TestFiles::read(at("work/Project/drafts/one.txt")), "first draft");
    EXPECT_EQ(nameOf(run("zip", {project}).files.first()), "Project 2.zip");
}

TEST_F(ChipJobsTest, ZipAndUnzipGiveBackWhatWentIn)
{
    const QUrl project = makeProject();
    const QUrl archive = run("zip", {project}).files.first();
    ASSERT_TRUE(Platform::NoReplace::rename(archive.toLocalFile(), at("work/Moved.zip")));

    const FileJobResult result = run("unzip", {url("work/Moved.zip")});
    EXPECT_EQ(result.summary, "Unzipped");
    EXPECT_EQ(result.detail, "1 thing, in a folder beside it");
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first(), FileJobPlace::folderUrl(at("work/Moved")));
    EXPECT_EQ(TestFiles::read(at("work/Moved/Project/drafts/one.txt")), "first draft");
    EXPECT_EQ(TestFiles::read(at(QStringLiteral("work/Moved/Project/Übersicht café.txt"))), "accents");
    EXPECT_EQ(TestFiles::read(at("work/Moved/Project/notes.txt")), QByteArray(200000, 'A'));
    EXPECT_EQ(QFileInfo(at("work/Moved/Project/shortcut")).symLinkTarget(), at("work/Moved/Project/notes.txt"));
    EXPECT_TRUE(scratchLeftIn("work").isEmpty());

    // A folder of that name already there: the next free name.
    EXPECT_EQ(run("unzip", {url("work/Moved.zip")}).files.first(), FileJobPlace::folderUrl(at("work/Moved 2")));
}

TEST_F(ChipJobsTest, SeveralItemsGoSideBySideIntoOneArchive)
{
    const QUrl first = file("work/a/notes.txt", "one");
    const QUrl second = file("work/b/notes.txt", "two");
    const QUrl third = file("work/b/Rechnung März.txt", "three");
    const FileJobResult result = run("zip", {first, second, third});
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first().toLocalFile(), at("work/a/Archive.zip"));
    EXPECT_EQ(result.detail, "3 things in one zip");
    EXPECT_TRUE(result.summary.contains(QStringLiteral(" → ")));
    QStringList entries = TestFiles::zipEntries(at("work/a/Archive.zip"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Rechnung März.txt"), "notes 2.txt", "notes.txt"}));

    EXPECT_EQ(nameOf(run("zip", {first, second}).files.first()), "Archive 2.zip");
    EXPECT_TRUE(scratchLeftIn("work/a").isEmpty());
    EXPECT_TRUE(TestFiles::entriesOf(Platform::Paths::temporary()).filter("Holdra-zip-").isEmpty());
}

TEST_F(ChipJobsTest, AFolderWithAFileOfItsOwnZipsBesideTheFolderNotInsideIt)
{
    const QUrl project = makeProject();
    const QUrl inside = url("work/Project/notes.txt");
    for (const QList<QUrl>& order : {QList<QUrl>{inside, project}, QList<QUrl>{project, inside}}) {
        const FileJobResult result = run("zip", order);
        ASSERT_EQ(result.files.size(), 1);
        EXPECT_EQ(QFileInfo(result.files.first().toLocalFile()).absolutePath(), at("work"));
        QFile::remove(result.files.first().toLocalFile());
    }
    EXPECT_FALSE(QFileInfo::exists(at("work/Project/Archive.zip")));
}

TEST_F(ChipJobsTest, UnzipCountsWhatLiesDirectlyInTheNewFolder)
{
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Two.zip"), {{"a.txt", "a"}, {"b/", {}, {}, {}, true}, {"b/c.txt", "c"}}));
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Empty.zip"), {}));
    EXPECT_EQ(run("unzip", {url("work/Two.zip")}).detail, "2 things, in a folder beside it");
    const FileJobResult both = run("unzip", {url("work/Two.zip"), url("work/Empty.zip")});
    EXPECT_EQ(both.detail, "2 things, in a folder beside it");
    ASSERT_EQ(both.files.size(), 2);
    EXPECT_EQ(nameOf(both.files[0]), "Two 2");
    EXPECT_EQ(nameOf(both.files[1]), "Empty");
}

TEST_F(ChipJobsTest, ResourceForksFromAMacAreLeftOut)
{
    ASSERT_TRUE(TestFiles::forgeZip(at("work/FromMac.zip"),
                                    {{"Report.pdf", "%PDF"}, {"__MACOSX/._Report.pdf", "fork"}}));
    const FileJobResult result = run("unzip", {url("work/FromMac.zip")});
    EXPECT_EQ(result.detail, "1 thing, in a folder beside it");
    EXPECT_EQ(TestFiles::entriesOf(at("work/FromMac")), QStringList{"Report.pdf"});
}

// --- hostile zips ----------------------------------------------------------------

struct HostileCase {
    const char* name;
    QList<TestFiles::ForgedEntry> entries;
    const char* words;  // part of the message
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileZipTest : public ChipJobsTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileZipTest, IsRefusedAndLeavesNothingBehind)
{
    const HostileCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(at("work/deep")));
    ASSERT_TRUE(TestFiles::forgeZip(at("work/deep/Evil.zip"), c.entries));
    const QStringList before = TestFiles::entriesOf(at("work"));
    const QString message = failureOf("unzip", {url("work/deep/Evil.zip")});
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.words))) << message.toStdString();
    EXPECT_EQ(TestFiles::entriesOf(at("work/deep")), QStringList{"Evil.zip"});
    EXPECT_EQ(TestFiles::entriesOf(at("work")), before);
    EXPECT_FALSE(TestFiles::exists(at("evil.txt")));
    EXPECT_FALSE(TestFiles::exists("/tmp/holdra-evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileZipTest,
    ::testing::Values(
        HostileCase{"AbsolutePath", {{"ok.txt", "fine"}, {"/tmp/holdra-evil.txt", "gotcha"}}, "absolute path"},
        HostileCase{"DotDot", {{"../../evil.txt", "gotcha"}}, "outside its folder"},
        HostileCase{"DotDotInside", {{"a/../../../evil.txt", "gotcha"}}, "outside its folder"},
        HostileCase{"AbsoluteLink", {{"passwd", {}, "/etc/passwd"}}, "link that points outside"},
        HostileCase{"EscapingLink", {{"sub/up", {}, "../../.."}}, "link that points outside"},
        HostileCase{"LinkThenWriteThrough",
                    {{"escape", {}, "../.."}, {"escape/evil.txt", "gotcha"}},
                    "link that points outside"},
        // Each link looks harmless as text; followed through the first, the
        // second leads two folders above the new folder.
        HostileCase{"ChainOfLinks",
                    {{"d/e/l", {}, "../.."}, {"d/e/m", {}, "l/x/../../../outside"}},
                    "link that points outside"},
        HostileCase{"ChainOfLinksLaterLinkFirst",
                    {{"d/e/m", {}, "l/x/../../../outside"}, {"d/e/l", {}, "../.."}},
                    "link that points outside"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A job that runs out of room leaves nothing of itself and says why. The job
// runs in a child whose files may not grow past 64 KB, which fails its writes
// as a full disk would.
struct FullDiskCase {
    const char* name;
    const char* job;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDiskTest : public ChipJobsTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, FailsWithTheCauseAndLeavesNothing)
{
    ASSERT_TRUE(TestFiles::write(at("work/Big/noise.bin"), TestFiles::noise(1'000'000)));
    ASSERT_TRUE(TestFiles::write(at("work/Big/note.txt"), "note"));
    // The zip is made here, outside the limit, for the unzip case.
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Big.zip"), {{"noise.bin", TestFiles::noise(1'000'000)}}));
    const QString job = QString::fromLatin1(GetParam().job);
    const QUrl input = job == u"zip" ? folder("work/Big") : url("work/Big.zip");
    const QStringList before = TestFiles::entriesOf(at("work"));

    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] { return failureOf(job, {input}).toStdString(); }, {64 * 1024});
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.answer, "The file is too large for that disk.");
    EXPECT_EQ(TestFiles::entriesOf(at("work")), before);
    EXPECT_EQ(TestFiles::entriesOf(at("work/Big")), (QStringList{"noise.bin", "note.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskTest,
                         ::testing::Values(FullDiskCase{"Zip", "zip"}, FullDiskCase{"Unzip", "unzip"}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

// A refusal names the file and says why, in the words every tool uses.
TEST_F(ChipJobsTest, RefusalsNameTheFileAndTheReason)
{
    const QString longName(255, u'n');
    ASSERT_TRUE(TestFiles::write(at("work/" + longName + "/a.txt"), "a"));
    ASSERT_TRUE(TestFiles::write(at("work/Pipes/sub/a.txt"), "a"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("work/Pipes/sub/pipe")).constData(), 0600), 0);

    struct Case {
        const char* name;
        QString job;
        QUrl input;
        QString message;
    };
    const Case cases[] = {
        {"a zip whose name is too long", "zip", folder("work/" + longName),
         QStringLiteral("The zip couldn't be saved in “work”. The name is too long for that disk.")},
        {"a folder holding a named pipe", "copy-desktop", folder("work/Pipes"),
         QStringLiteral("“Pipes” couldn't be copied to Desktop. “sub/pipe” is a named pipe or a device, and those can't be "
                        "copied.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.job, {c.input}), c.message);
    }
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
    EXPECT_TRUE(scratchLeftIn("work").isEmpty());
}

// A kill in the middle of a zip leaves its hidden partial beside the user's
// files; the next start takes it away. The child is killed the moment its zip
// grows past 64 KB.
TEST_F(ChipJobsTest, AZipKilledHalfWayLeavesNothingOnceTheProgramStartsAgain)
{
    ASSERT_TRUE(TestFiles::write(at("work/Big/noise.bin"), TestFiles::noise(1'000'000)));
    const QStringList before = TestFiles::entriesOf(at("work"));
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            run("zip", {folder("work/Big")});
            return std::string("finished");
        },
        {64 * 1024, true});
    EXPECT_EQ(outcome.signal, SIGXFSZ);
    ASSERT_EQ(scratchLeftIn("work").size(), 1);

    EXPECT_EQ(Platform::PartialFile::sweep().size(), 1);
    EXPECT_EQ(TestFiles::entriesOf(at("work")), before);
    EXPECT_EQ(TestFiles::entriesOf(at("work/Big")), QStringList{"noise.bin"});
}

// A move to another disk killed while it copies leaves no copy under the
// real name, where a user might take it for the whole and delete the
// original: only its hidden partial, noted in the journal, which the next
// start removes. The original stays whole. The job runs in a child, killed
// (SIGKILL) once the copy in Documents, whatever its name, holds more than
// half of a big file or of a folder of 300 files.
class KilledMoveTest : public ChipJobsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledMoveTest, LeavesNothingUnderTheRealNameOnceTheProgramStartsAgain)
{
    const QString source = onOtherDisk("-killed");
    const QString name = QString::fromLatin1(GetParam());
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    const QByteArray big = TestFiles::noise(4'000'000);
    const auto manyFile = [](int i) { return QStringLiteral("Many/file %1.txt").arg(i, 3, 10, QLatin1Char('0')); };
    if (!root.inherited()) {
        ASSERT_TRUE(TestFiles::write(source + "/big.bin", big));
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(TestFiles::write(source + u'/' + manyFile(i), QByteArray(1000, char('a' + i % 26))));
    }
    const QString from = source + u'/' + name;
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([&] {
        context.whileCopying = [&](const QString&) {
            const QFileInfoList copies = QDir(at("Documents")).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                             | QDir::NoDotAndDotDot);
            for (const QFileInfo& copy : copies) {
                const bool overHalf = copy.isDir() ? QDir(copy.filePath()).entryList(QDir::Files | QDir::Hidden).size() > 150
                                                   : copy.size() > 2'000'000;
                if (overHalf)
                    ::raise(SIGKILL);
            }
            return false;
        };
        run("move-documents", {QUrl::fromLocalFile(from)});
        return std::string("finished");
    });
    const QStringList afterKill = TestFiles::entriesOf(at("Documents"));
    const QStringList swept = Platform::PartialFile::sweep();
    const QStringList afterStart = TestFiles::entriesOf(at("Documents"));
    const QByteArray bigNow = TestFiles::read(source + "/big.bin");
    QStringList wrong;  // the files of Many that are not as they were
    for (int i = 0; i < 300; ++i) {
        if (TestFiles::read(source + u'/' + manyFile(i)) != QByteArray(1000, char('a' + i % 26)))
            wrong << manyFile(i);
    }
    Platform::Leftover::remove(source);

    EXPECT_EQ(outcome.signal, SIGKILL) << outcome.answer;
    ASSERT_EQ(afterKill.size(), 1) << afterKill.join(", ").toStdString();
    EXPECT_TRUE(afterKill.first().startsWith(u'.')) << "a part copy under the name " << afterKill.first().toStdString();
    EXPECT_EQ(swept, QStringList{at("Documents/") + afterKill.first()});
    EXPECT_TRUE(afterStart.isEmpty()) << afterStart.join(", ").toStdString();
    EXPECT_TRUE(bigNow == big) << "the original big.bin changed";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, KilledMoveTest, ::testing::Values("big.bin", "Many"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST_F(ChipJobsTest, ALinkThatStaysInsideIsUnpacked)
{
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Links.zip"),
                                    {{"docs/real.txt", "real"}, {"docs/again", {}, "real.txt"}, {"top", {}, "docs"}}));
    const FileJobResult result = run("unzip", {url("work/Links.zip")});
    EXPECT_EQ(result.detail, "2 things, in a folder beside it");
    EXPECT_EQ(TestFiles::read(at("work/Links/docs/again")), "real");
}

TEST_F(ChipJobsTest, AFailedUnzipTakesBackTheFoldersItAlreadyMade)
{
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Good.zip"), {{"good.txt", "good"}}));
    ASSERT_TRUE(TestFiles::forgeZip(at("work/Bad.zip"), {{"../bad.txt", "bad"}}));
    EXPECT_TRUE(failureOf("unzip", {url("work/Good.zip"), url("work/Bad.zip")}).contains("outside its folder"));
    EXPECT_EQ(TestFiles::entriesOf(at("work")), (QStringList{"Bad.zip", "Good.zip"}));
}

// A failed unzip takes back what it had unpacked also where the zip's own
// folder modes keep their owner out: a read-only folder, and one stored
// without its search bit above one with it. Run as an ordinary user, whom
// those modes hold (root passes every folder).
TEST_F(ChipJobsTest, AFailedUnzipTakesBackFoldersThatKeepTheirOwnerOut)
{
    if (!root.inherited()) {
        ASSERT_TRUE(TestFiles::forgeZip(at("work/Locked.zip"), {{"ro", {}, {}, true, -1, 0555},
                                                                {"ro/kept.txt", "kept"},
                                                                {"a", {}, {}, true, -1, 0644},
                                                                {"a/b", {}, {}, true, -1, 0755},
                                                                {"a/b/deep.txt", "deep"}}));
        ASSERT_TRUE(TestFiles::forgeZip(at("work/Bad.zip"), {{"../bad.txt", "bad"}}));
        if (TestSupport::runsAsRoot()) {
            ASSERT_TRUE(TestSupport::handOver(at("work"), TestSupport::nobody));
            ASSERT_TRUE(TestSupport::letPass(root.path()));
        }
    }
    const auto said = TestSupport::asOrdinaryUser(
        [&] { return failureOf("unzip", {url("work/Locked.zip"), url("work/Bad.zip")}).toStdString(); });
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_TRUE(QString::fromStdString(*said).contains("outside its folder")) << *said;
    EXPECT_EQ(TestFiles::entriesOf(at("work")), (QStringList{"Bad.zip", "Locked.zip"}));
}

TEST_F(ChipJobsTest, ANonZipUnzipsToAFailureNotAFolder)
{
    const QUrl fake = file("work/Fake.zip", "this is not a zip at all");
    const QString message = failureOf("unzip", {fake});
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message, "(no failure)");
    EXPECT_EQ(TestFiles::entriesOf(at("work")), QStringList{"Fake.zip"});
}

// --- move and copy ---------------------------------------------------------------

TEST_F(ChipJobsTest, AMoveRemembersWhereItCameFromAndCanBePutBack)
{
    const QUrl invoice = file(QStringLiteral("work/Invoice März.txt"), "Total 400");
    file(QStringLiteral("Downloads/Invoice März.txt"), "another one");
    const FileJobResult result = run("move-downloads", {invoice});
    EXPECT_EQ(result.summary, "Moved to Downloads");
    EXPECT_EQ(result.detail, "Undo puts it back");
    ASSERT_EQ(result.files.size(), 1);
    const QUrl placed = result.files.first();
    EXPECT_EQ(placed.toLocalFile(), at(QStringLiteral("Downloads/Invoice März 2.txt")));
    EXPECT_FALSE(TestFiles::exists(invoice.toLocalFile()));
    EXPECT_EQ(TestFiles::read(placed.toLocalFile()), "Total 400");
    EXPECT_EQ(result.moved, (QHash<QUrl, QUrl>{{placed, invoice}}));

    // What the notch's undo does: every key back to its value.
    for (auto it = result.moved.cbegin(); it != result.moved.cend(); ++it)
        ASSERT_TRUE(Platform::NoReplace::move(it.key().toLocalFile(), it.value().toLocalFile()));
    EXPECT_EQ(TestFiles::read(invoice.toLocalFile()), "Total 400");
    EXPECT_EQ(TestFiles::read(at(QStringLiteral("Downloads/Invoice März.txt"))), "another one");
}

TEST_F(ChipJobsTest, AFolderMovesWholeAndComesBackAsAFolderUrl)
{
    const QUrl project = makeProject();
    const FileJobResult result = run("move-desktop", {project});
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first(), FileJobPlace::folderUrl(at("Desktop/Project")));
    EXPECT_EQ(TestFiles::read(at("Desktop/Project/drafts/one.txt")), "first draft");
    EXPECT_EQ(result.detail, "Undo puts it back");
    EXPECT_EQ(result.moved.value(result.files.first()), project);
}

TEST_F(ChipJobsTest, ACopyLandsInThePlaceAndTheOriginalStays)
{
    const QUrl letter = file("work/Letter with spaces.txt", "Dear you");
    const QUrl project = makeProject();
    const FileJobResult result = run("copy-documents", {letter, project});
    EXPECT_EQ(result.summary, "Copied to Documents");
    EXPECT_EQ(result.detail, "The original stays where it was");
    EXPECT_TRUE(result.moved.isEmpty());
    ASSERT_EQ(result.files.size(), 2);
    EXPECT_EQ(result.files[0].toLocalFile(), at("Documents/Letter with spaces.txt"));
    EXPECT_EQ(TestFiles::read(at("Documents/Letter with spaces.txt")), "Dear you");
    EXPECT_EQ(TestFiles::read(at("Documents/Project/drafts/one.txt")), "first draft");
    EXPECT_EQ(QFileInfo(at("Documents/Project/shortcut")).symLinkTarget(), at("Documents/Project/notes.txt"));
    EXPECT_EQ(TestFiles::read(letter.toLocalFile()), "Dear you");
    EXPECT_TRUE(scratchLeftIn("Documents").isEmpty());

    // Copying again never replaces the first copy.
    EXPECT_EQ(nameOf(run("copy-documents", {letter}).files.first()), "Letter with spaces 2.txt");
}

TEST_F(ChipJobsTest, AFileAlreadyInThePlaceIsLeftAloneByAMove)
{
    const QUrl there = file("Desktop/a.txt", "already here");
    const QUrl elsewhere = file("work/b.txt", "from work");
    const FileJobResult result = run("move-desktop", {there, elsewhere});
    EXPECT_EQ(TestFiles::entriesOf(at("Desktop")), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(result.files, (QList<QUrl>{there, url("Desktop/b.txt")}));
    EXPECT_EQ(result.moved, (QHash<QUrl, QUrl>{{url("Desktop/b.txt"), elsewhere}}));
}

TEST_F(ChipJobsTest, AMoveThatFailsPartWayPutsBackWhatItMoved)
{
    const QUrl first = file("work/first.txt", "1");
    const QUrl second = file("work/second.txt", "2");
    const QUrl gone = url("work/gone.txt");
    const QString message = failureOf("move-downloads", {first, second, gone});
    EXPECT_TRUE(message.contains(QStringLiteral("“gone.txt” couldn't be moved to Downloads"))) << message.toStdString();
    EXPECT_EQ(TestFiles::read(first.toLocalFile()), "1");
    EXPECT_EQ(TestFiles::read(second.toLocalFile()), "2");
    EXPECT_TRUE(TestFiles::entriesOf(at("Downloads")).isEmpty());
}

// A move to another disk copies, then removes the original. A file it may
// not read fails it before anything is copied, whichever order the folder
// lists in, also beside read-only folders, and the move names that file;
// nothing of it is left in the place, the original is as it was. Run as an
// ordinary user, whom modes hold, from /dev/shm (a disk of its own).
TEST_F(ChipJobsTest, AMoveToAnotherDiskThatFailsLeavesNothingAndSaysWhy)
{
    const QString source = QStringLiteral("/dev/shm/") + QFileInfo(root.path()).fileName();
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(desktopForAnOrdinaryUser());
    const auto said = TestSupport::asOrdinaryUser([&] {
        // Made by the user the move runs as. The file it cannot read lies
        // between two read-only folders, so whichever order the folder is
        // listed in, one of them is copied whole before the copy fails.
        const auto readOnlyFolder = [&](const QString& name) {
            return TestFiles::write(source + "/Project/" + name + "/inside.txt", "inside")
                   && ::chmod(QFile::encodeName(source + "/Project/" + name).constData(), 0555) == 0;
        };
        if (!readOnlyFolder("first") || !TestFiles::write(source + "/Project/secret.txt", "secret")
            || ::chmod(QFile::encodeName(source + "/Project/secret.txt").constData(), 0) != 0
            || !readOnlyFolder("second"))
            return std::string("the source couldn't be made");
        return failureOf("move-desktop", {FileJobPlace::folderUrl(source + "/Project")}).toStdString();
    });
    const QStringList original = TestFiles::entriesOf(source + "/Project");
    Platform::Leftover::remove(source);
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "“Project” couldn't be moved to Desktop. “secret.txt” can't be read: you don't have permission to "
                     "open it.");
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
    EXPECT_EQ(original, (QStringList{"first", "second", "secret.txt"}));
}

// A move to another disk whose original could be copied but not removed
// (a folder inside it the user may not change) would leave the files in
// both places and say it moved them, and its undo would find the name
// taken. It fails before copying instead, with the reason, and the
// original stays as it was.
TEST_F(ChipJobsTest, AMoveToAnotherDiskWhoseOriginalCannotBeRemovedCopiesNothing)
{
    const QString source = QStringLiteral("/dev/shm/") + QFileInfo(root.path()).fileName() + QStringLiteral("-kept");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(desktopForAnOrdinaryUser());
    const auto said = TestSupport::asOrdinaryUser([&] {
        if (!TestFiles::write(source + "/Project/notes.txt", "notes")
            || !TestFiles::write(source + "/Project/Locked/inside.txt", "inside")
            || ::chmod(QFile::encodeName(source + "/Project/Locked").constData(), 0555) != 0)
            return std::string("the source couldn't be made");
        return failureOf("move-desktop", {FileJobPlace::folderUrl(source + "/Project")}).toStdString();
    });
    const QStringList original = TestFiles::entriesOf(source + "/Project");
    const QByteArray inside = TestFiles::read(source + "/Project/Locked/inside.txt");
    Platform::Leftover::remove(source);
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "“Project” couldn't be moved. “Locked” doesn't let you take “inside.txt” out.");
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
    EXPECT_EQ(original, (QStringList{"Locked", "notes.txt"}));
    EXPECT_EQ(inside, "inside");
}

// A move to another disk looks at the whole original again once it is
// copied, before it takes anything out of it. A folder written into while it
// is copied (here a file saved into a folder the copy has listed already,
// and one more at every step of the copy) is found changed: the job fails,
// saying nothing was moved, the copy goes from the place, and the original
// is whole, with what was saved into it.
TEST_F(ChipJobsTest, AFolderWrittenIntoDuringItsMoveStaysWholeAndNothingIsMoved)
{
    const QString source = onOtherDisk("-saved");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(TestFiles::write(source + "/Project/notes.txt", "notes"));
    ASSERT_TRUE(TestFiles::write(source + "/Project/drafts/one.txt", "first draft"));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(TestFiles::write(source + QStringLiteral("/Project/many/file %1.txt").arg(i, 3, 10, QLatin1Char('0')),
                                     QByteArray::number(i)));
    const QStringList before = TestFiles::treeOf(source);
    int saved = 0;
    context.whileCopying = [&](const QString& path) {
        if (path == source + "/Project/drafts/one.txt") {
            EXPECT_TRUE(TestFiles::write(source + "/Project/drafts/later/new.txt", "saved meanwhile"));
        }
        EXPECT_TRUE(TestFiles::write(source + QStringLiteral("/Project/saved %1.txt").arg(++saved), "saved"));
        return false;
    };
    std::optional<FileJobError> error;
    try {
        run("move-desktop", {FileJobPlace::folderUrl(source + "/Project")});
    } catch (const FileJobError& thrown) {
        error = thrown;
    }
    const QStringList left = TestFiles::treeOf(source);
    const QByteArray later = TestFiles::read(source + "/Project/drafts/later/new.txt");
    Platform::Leftover::remove(source);
    ASSERT_TRUE(error.has_value()) << "the move did not fail";
    EXPECT_EQ(error->message(), "“Project” couldn't be moved to Desktop. “drafts/later/new.txt” came into it or changed "
                                "while it was copied, so nothing was moved.");
    EXPECT_FALSE(error->isPartlyDone());
    QStringList expected = before;
    expected << "Project/drafts/later/" << "Project/drafts/later/new.txt";
    for (int i = 1; i <= saved; ++i)
        expected << QStringLiteral("Project/saved %1.txt").arg(i);
    expected.sort();
    EXPECT_GT(saved, 300);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(later, "saved meanwhile");
    EXPECT_TRUE(TestFiles::treeOf(at("Desktop")).isEmpty()) << TestFiles::treeOf(at("Desktop")).join(", ").toStdString();
}

// In a sticky shared folder (/tmp, /dev/shm, any 1777 folder) anyone may
// write, but only an entry's owner or the folder's may take it out. A move
// of another user's file from there, or of a folder holding one in such a
// folder of theirs, fails before it copies, with the reason, and everything
// stays where it was. Run as an ordinary user among root's files, which
// needs root to set up.
TEST_F(ChipJobsTest, AMoveOutOfAStickyFolderOfAnotherUsersFilesCopiesNothing)
{
    const QString shared = onOtherDisk("-shared");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    if (!root.inherited()) {
        if (!TestSupport::runsAsRoot())
            GTEST_SKIP() << "another user's files in a shared folder are set up as root";
        const auto sticky = [](const QString& folder) { return ::chmod(QFile::encodeName(folder).constData(), 01777) == 0; };
        ASSERT_TRUE(QDir().mkpath(shared) && sticky(shared));
        ASSERT_TRUE(TestFiles::write(shared + "/others.txt", "root's"));
        ASSERT_TRUE(TestFiles::write(shared + "/Box/Inner/others.txt", "root's") && sticky(shared + "/Box/Inner"));
        ASSERT_EQ(::lchown(QFile::encodeName(shared + "/Box").constData(), TestSupport::nobody, TestSupport::nobody), 0);
        ASSERT_TRUE(desktopForAnOrdinaryUser());
    }
    const auto said = TestSupport::asOrdinaryUser([&] {
        return (failureOf("move-desktop", {QUrl::fromLocalFile(shared + "/others.txt")}) + u'\n'
                + failureOf("move-desktop", {FileJobPlace::folderUrl(shared + "/Box")}))
            .toStdString();
    });
    const QStringList left = TestFiles::treeOf(shared);
    Platform::Leftover::remove(shared);
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, QStringLiteral("“others.txt” couldn't be moved. “%1” doesn't let you take it out.\n"
                                    "“Box” couldn't be moved. “Inner” doesn't let you take “others.txt” out.")
                         .arg(QFileInfo(shared).fileName())
                         .toStdString());
    EXPECT_EQ(left, (QStringList{"Box/", "Box/Inner/", "Box/Inner/others.txt", "others.txt"}));
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
}

// Every removal is checked once the copy is made: an original that can no
// longer be taken out of its folder (the folder turned read-only while it
// was copied) takes the copy back, and the move fails with the reason. Run
// as an ordinary user, whom a read-only folder holds.
TEST_F(ChipJobsTest, AMoveWhoseOriginalCanNoLongerBeTakenTakesItsCopyBack)
{
    const QString source = onOtherDisk("-locked");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(desktopForAnOrdinaryUser());
    const auto said = TestSupport::asOrdinaryUser([&] {
        if (!TestFiles::write(source + "/Box/report.txt", "report"))
            return std::string("the source couldn't be made");
        context.whileCopying = [&](const QString& path) {
            if (path == source + "/Box/report.txt") {
                EXPECT_EQ(::chmod(QFile::encodeName(source + "/Box").constData(), 0555), 0);
            }
            return false;
        };
        return failureOf("move-desktop", {QUrl::fromLocalFile(source + "/Box/report.txt")}).toStdString();
    });
    const QStringList left = TestFiles::treeOf(source);
    const QByteArray report = TestFiles::read(source + "/Box/report.txt");
    Platform::Leftover::remove(source);
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "“report.txt” couldn't be moved. “Box” doesn't let you take it out.");
    EXPECT_EQ(left, (QStringList{"Box/", "Box/report.txt"}));
    EXPECT_EQ(report, "report");
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
}

// A move out of a folder that doesn't let the user take things out of it
// names that folder, within a disk and to another: the place it was dropped
// on is not at fault, and is not named. When the place refuses, it is the
// one named. Nothing moves. Run as an ordinary user, whom modes hold.
TEST_F(ChipJobsTest, ARefusedMoveNamesTheFolderThatRefusedIt)
{
    const QString shm = onOtherDisk("-held");
    const bool apart = shmIsAnotherDisk();
    ASSERT_TRUE(desktopForAnOrdinaryUser({"work", "Documents"}));
    const auto mode = [](const QString& folder, mode_t to) { return ::chmod(QFile::encodeName(folder).constData(), to) == 0; };
    const auto said = TestSupport::asOrdinaryUser([&] {
        QStringList folders{at("work")};
        if (apart)
            folders << shm;
        QStringList lines;
        for (const QString& folder : folders) {
            if (!TestFiles::write(folder + "/Inbox/a.txt", "a") || !mode(folder + "/Inbox", 0555))
                return std::string("the read-only folder couldn't be made");
            lines << failureOf("move-documents", {QUrl::fromLocalFile(folder + "/Inbox/a.txt")});
        }
        if (!TestFiles::write(at("work/b.txt"), "b") || !mode(at("Documents"), 0555))
            return std::string("the read-only place couldn't be made");
        lines << failureOf("move-documents", {url("work/b.txt")});
        if (!mode(at("Documents"), 0755))
            return std::string("the place couldn't be opened again");
        return lines.join(u'\n').toStdString();
    });
    const QStringList here = TestFiles::treeOf(at("work"));
    const QStringList there = TestFiles::treeOf(shm);
    Platform::Leftover::remove(shm);
    Platform::Leftover::remove(at("work/Inbox"));
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    QStringList expected{"“a.txt” couldn't be moved. “Inbox” doesn't let you take it out."};
    if (apart)
        expected << "“a.txt” couldn't be moved. “Inbox” doesn't let you take it out.";
    expected << "“b.txt” couldn't be moved to Documents. You don't have permission to do that there.";
    EXPECT_EQ(*said, expected.join(u'\n').toStdString());
    EXPECT_EQ(here, (QStringList{"Inbox/", "Inbox/a.txt", "b.txt"}));
    if (apart) {
        EXPECT_EQ(there, (QStringList{"Inbox/", "Inbox/a.txt"}));
    }
    EXPECT_TRUE(TestFiles::treeOf(at("Documents")).isEmpty()) << TestFiles::treeOf(at("Documents")).join(", ").toStdString();
}

// A job over several items that fails part-way puts back what it had done.
// What it cannot put back (its old name was taken again meanwhile) stays
// where the job took it, and the failure says that first: the done face
// shows one line of it, and where things are is what the user must know.
// A move (the second item on another disk, changed while it is copied) and
// the bin.
TEST_F(ChipJobsTest, AFailureThatCouldNotPutBackWhatItDidSaysFirstWhereItIs)
{
    const QUrl a = file("work/a.txt", "a");
    const QUrl b = file("work/b.txt", "b");
    const auto fixtureTrash = context.trash;
    context.trash = [&](const QString& path) {
        if (QFileInfo(path).fileName() == u"b.txt") {
            EXPECT_TRUE(TestFiles::write(at("work/a.txt"), "a, saved again"));
            throw FileJobError("The bin said no.");
        }
        return fixtureTrash(path);
    };
    std::optional<FileJobError> binned;
    try {
        run("trash", {a, b});
    } catch (const FileJobError& error) {
        binned = error;
    }
    ASSERT_TRUE(binned.has_value()) << "the job did not fail";
    EXPECT_EQ(binned->message().toStdString(), "“a.txt” stayed in the Trash. The bin said no.");
    EXPECT_TRUE(binned->isPartlyDone());
    EXPECT_EQ(TestFiles::read(at("Trash/a.txt")), "a");

    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "the move needs /dev/shm on a disk apart from the test's folder";
    const QString source = onOtherDisk("-stuck");
    const QUrl c = file("work/c.txt", "c");
    ASSERT_TRUE(TestFiles::write(source + "/d.txt", TestFiles::noise(1'000'000)));
    int calls = 0;  // 1: before d.txt is copied, then after each piece of it
    context.whileCopying = [&](const QString& path) {
        if (path == source + "/d.txt" && ++calls == 2) {
            EXPECT_TRUE(TestFiles::write(at("work/c.txt"), "c, saved again"));
            QFile d(path);
            EXPECT_TRUE(d.open(QIODevice::Append) && d.write("more") == 4);
        }
        return false;
    };
    std::optional<FileJobError> moved;
    try {
        run("move-documents", {c, QUrl::fromLocalFile(source + "/d.txt")});
    } catch (const FileJobError& error) {
        moved = error;
    }
    const QStringList left = TestFiles::treeOf(source);
    Platform::Leftover::remove(source);
    ASSERT_TRUE(moved.has_value()) << "the move did not fail";
    EXPECT_EQ(moved->message().toStdString(), "“c.txt” stayed in Documents. “d.txt” couldn't be moved to Documents. It "
                                              "changed while it was copied, so nothing was moved.");
    EXPECT_TRUE(moved->isPartlyDone());
    EXPECT_EQ(TestFiles::read(at("Documents/c.txt")), "c");
    EXPECT_EQ(TestFiles::read(at("work/c.txt")), "c, saved again");
    EXPECT_EQ(left, QStringList{"d.txt"});
}

// What a copy, or a move between disks, cannot take is named, in the same
// words for both: a named pipe (no folder, whatever its mode) and a file
// that cannot be read. Nothing is copied. Run as an ordinary user, whom
// file modes hold.
TEST_F(ChipJobsTest, ACopyOrAMoveNamesWhatItCannotTake)
{
    const QString source = onOtherDisk("-named");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(desktopForAnOrdinaryUser({"work"}));
    const auto said = TestSupport::asOrdinaryUser([&] {
        for (const QString& folder : {at("work"), source}) {
            if (!TestFiles::write(folder + "/Pipes/sub/a.txt", "a")
                || ::mkfifo(QFile::encodeName(folder + "/Pipes/sub/zz-pipe").constData(), 0600) != 0
                || !TestFiles::write(folder + "/Secret/a.txt", "a")
                || !TestFiles::write(folder + "/Secret/deep/secret.txt", "secret")
                || ::chmod(QFile::encodeName(folder + "/Secret/deep/secret.txt").constData(), 0) != 0)
                return std::string("the sources couldn't be made");
        }
        const QStringList lines{failureOf("copy-desktop", {FileJobPlace::folderUrl(at("work/Secret"))}),
                                failureOf("move-desktop", {FileJobPlace::folderUrl(source + "/Pipes")}),
                                failureOf("move-desktop", {FileJobPlace::folderUrl(source + "/Secret")})};
        return lines.join(u'\n').toStdString();
    });
    const QStringList left = TestFiles::treeOf(source);
    Platform::Leftover::remove(source);
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "“Secret” couldn't be copied to Desktop. “deep/secret.txt” can't be read: you don't have "
                     "permission to open it.\n"
                     "“Pipes” couldn't be moved to Desktop. “sub/zz-pipe” is a named pipe or a device, and those "
                     "can't be copied.\n"
                     "“Secret” couldn't be moved to Desktop. “deep/secret.txt” can't be read: you don't have "
                     "permission to open it.");
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
    EXPECT_EQ(left, (QStringList{"Pipes/", "Pipes/sub/", "Pipes/sub/a.txt", "Pipes/sub/zz-pipe", "Secret/",
                                 "Secret/a.txt", "Secret/deep/", "Secret/deep/secret.txt"}));
}

TEST_F(ChipJobsTest, ACopyThatFailsPartWayRemovesItsCopies)
{
    const QUrl first = file("work/first.txt", "1");
    const QString message = failureOf("copy-desktop", {first, url("work/gone.txt")});
    EXPECT_TRUE(message.contains(QStringLiteral("“gone.txt” couldn't be copied to Desktop"))) << message.toStdString();
    EXPECT_TRUE(TestFiles::entriesOf(at("Desktop")).isEmpty());
    EXPECT_EQ(TestFiles::read(first.toLocalFile()), "1");
}

TEST_F(ChipJobsTest, AMissingPlaceFolderIsMadeOnUse)
{
    context.places[1].folder = FileJobPlace::folderUrl(at("Fresh/Documents"));
    const FileJobResult result = run("copy-documents", {file("work/a.txt", "a")});
    EXPECT_EQ(result.files.first().toLocalFile(), at("Fresh/Documents/a.txt"));
}

// --- the bin ---------------------------------------------------------------------

TEST_F(ChipJobsTest, TrashMovesToTheBinAndRemembersBoth)
{
    const QUrl a = file("work/a.txt", "a");
    const QUrl b = folder("work/Some folder");
    const FileJobResult result = run("trash", {a, b});
    EXPECT_EQ(result.summary, "In the Trash");
    EXPECT_EQ(result.detail, "Undo puts them back");
    EXPECT_EQ(result.moved.size(), 2);
    EXPECT_EQ(QSet<QUrl>(result.files.begin(), result.files.end()),
              QSet<QUrl>(result.moved.keyBegin(), result.moved.keyEnd()));
    EXPECT_EQ(result.moved.value(url("Trash/a.txt")), a);
    EXPECT_EQ(result.moved.value(FileJobPlace::folderUrl(at("Trash/Some folder"))), b);
    EXPECT_FALSE(TestFiles::exists(a.toLocalFile()));
    EXPECT_EQ(run("trash", {file("work/c.txt")}).detail, "Undo puts it back");
}

TEST_F(ChipJobsTest, ATrashThatFailsPartWayTakesBackWhatItBinned)
{
    const QUrl a = file("work/a.txt", "a");
    const QUrl b = file("work/b.txt", "b");
    refuseTrash << "b.txt";
    EXPECT_EQ(failureOf("trash", {a, b}), "The bin said no.");
    EXPECT_EQ(TestFiles::read(a.toLocalFile()), "a");
    EXPECT_EQ(TestFiles::read(b.toLocalFile()), "b");
    EXPECT_TRUE(TestFiles::entriesOf(at("Trash")).isEmpty());
}

TEST_F(ChipJobsTest, TheRealBinIsTheFreedesktopTrashAndGivesItBack)
{
    // The test run's data home is its own folder, so this bin is a throw-away one.
    const QString home = Platform::Paths::home();
    const QString path = home + QStringLiteral("/binned é.txt");
    ASSERT_TRUE(TestFiles::write(path, "bin me"));
    const ChipJobs::Context real = ChipJobs::Context::standard();
    const QString trashed = real.trash(path);
    EXPECT_FALSE(TestFiles::exists(path));
    EXPECT_TRUE(trashed.contains(QStringLiteral("/Trash/files/"))) << trashed.toStdString();
    ASSERT_TRUE(real.untrash(trashed, path));
    EXPECT_EQ(TestFiles::read(path), "bin me");
    // Its record goes with it; other tests of the run may have records of their own there.
    const QString record = QFileInfo(trashed).path() + QStringLiteral("/../info/") + QFileInfo(trashed).fileName()
                           + QStringLiteral(".trashinfo");
    EXPECT_FALSE(TestFiles::exists(record)) << record.toStdString();
}

// --- sizes -----------------------------------------------------------------------

TEST_F(ChipJobsTest, AFolderSizeSumsEverythingBelowIt)
{
    file("work/Sized/a.bin", QByteArray(1000, 'a'));
    file("work/Sized/deep/deeper/b.bin", QByteArray(234, 'b'));
    file("work/Sized/.hidden", QByteArray(6, 'c'));
    EXPECT_EQ(ChipJobs::byteSize(folder("work/Sized")), 1240);
    EXPECT_EQ(ChipJobs::byteSize(url("work/Sized/a.bin")), 1000);
    EXPECT_EQ(ChipJobs::byteSize(url("work/nothing here")), 0);
}

} // namespace
